// The board, uchet-snapshot and uchet-pass started the way a user's session starts them, under
// the locales of the plant's machines: every figure text and every pixel must be what the C
// locale gives. A child process per locale, because QApplication takes the C library's locale
// from the environment, which is where a decimal comma once crept into the figures.

#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "demo_day.h"
#include "emulated_skip.h"
#include "run_program.h"

namespace {

struct LocaleCase {
    const char* name;
    std::vector<std::pair<const char*, const char*>> environment;
    const char* decimalPoint;  // what the child's C library must report, or the case proves nothing
};

const std::vector<LocaleCase>& localeCases() {
    static const std::vector<LocaleCase> kCases = {
        {"C", {{"LANG", "C"}}, "."},
        {"ru_RU.UTF-8", {{"LANG", "ru_RU.UTF-8"}}, ","},
        {"de_DE.UTF-8", {{"LANG", "de_DE.UTF-8"}}, ","},
        {"LC_NUMERIC=ru_RU.UTF-8", {{"LANG", "C"}, {"LC_NUMERIC", "ru_RU.UTF-8"}}, ","},
    };
    return kCases;
}

using test_support::Outcome;

// The caller's environment without any locale setting of its own, then the case's.
test_support::EnvironmentChange environmentOf(const LocaleCase& localeCase) {
    test_support::EnvironmentChange change{{"LANG", "LANGUAGE", "LC_*"}, {{"QT_QPA_PLATFORM", "offscreen"}}};
    for (const auto& [key, value] : localeCase.environment) change.with.emplace_back(key, value);
    return change;
}

Outcome run(const char* program, const std::vector<std::string>& arguments, const LocaleCase& localeCase) {
    return test_support::runProgram(program, arguments, environmentOf(localeCase));
}

QImage pixels(const QString& file) { return QImage(file).convertToFormat(QImage::Format_RGB32); }

// The probe's "#" lines report the locale it ran under; the rest are the labels.
QString probeLine(const QString& out, const QString& key) {
    for (const QString& line : out.split('\n'))
        if (line.startsWith('#' + key + '\t')) return line.mid(key.size() + 2);
    return {};
}

QString labelLines(const QString& out) {
    QStringList labels;
    for (const QString& line : out.split('\n', Qt::SkipEmptyParts))
        if (!line.startsWith('#')) labels << line;
    return labels.join('\n') + '\n';
}

class LocaleTest : public ::testing::Test {
protected:
    static constexpr const char* kNow = "2026-12-22 15:42:10";

    void SetUp() override {
        SKIP_BOARD_CHILDREN_UNDER_EMULATION();
        ASSERT_TRUE(tmp_.isValid());
        std::filesystem::create_directory(data());
        // A demo day: volumes of 1.5, 0.5 and 1 l and tariffs of 0.42, 0.35 and 0.55 roubles,
        // so that every money and volume figure has a fraction and several pass 1000.
        demoday::writeDemoDay(data(), {2026, 12, 22}, 15, 42);
    }
    std::string data() const { return tmp_.filePath("data").toStdString(); }
    QString file(const QString& name) const { return tmp_.filePath(name); }

    QTemporaryDir tmp_;
};

TEST_F(LocaleTest, TheBoardsLabelsAndPixelsAreTheSameUnderEveryLocale) {
    QString labelsInC;
    QImage boardInC;
    for (const LocaleCase& localeCase : localeCases()) {
        SCOPED_TRACE(localeCase.name);
        const QString png = file(QString("board-%1.png").arg(localeCase.name));
        const Outcome probe = run(UCHET_BOARD_PROBE_BINARY, {data(), kNow, png.toStdString()}, localeCase);
        ASSERT_EQ(probe.status, 0) << probe.err;
        const QString out = QString::fromStdString(probe.out);
        ASSERT_EQ(probeLine(out, "decimal_point"), localeCase.decimalPoint)
            << "the locale did not take effect (is it installed? scripts/test generates it): "
            << probeLine(out, "LC_NUMERIC").toStdString();
        const QString labels = labelLines(out);
        ASSERT_EQ(labels.count('\n'), 22) << labels.toStdString();
        const QImage board = pixels(png);
        ASSERT_EQ(board.size(), QSize(800, 527));
        if (labelsInC.isEmpty()) {
            labelsInC = labels;
            boardInC = board;
            // Money and volumes with a decimal comma, and no digit grouping, in the C locale too.
            EXPECT_TRUE(labels.contains("LabelAllDal\t1051,6\n")) << labels.toStdString();
            EXPECT_TRUE(labels.contains("LabelPrice\t4014,63\n")) << labels.toStdString();
            EXPECT_TRUE(labels.contains("LabelAverage\t1352\n")) << labels.toStdString();
            continue;
        }
        EXPECT_EQ(labels.toStdString(), labelsInC.toStdString());
        EXPECT_TRUE(board == boardInC) << "the drawn board differs from the C locale's";
    }
}

TEST_F(LocaleTest, SnapshotAndPassGiveTheBoardsTextsAndPixelsUnderEveryLocale) {
    const LocaleCase& c = localeCases().front();
    const QString probePng = file("probe.png");
    const Outcome probe = run(UCHET_BOARD_PROBE_BINARY, {data(), kNow, probePng.toStdString()}, c);
    ASSERT_EQ(probe.status, 0) << probe.err;
    const QString boardLabels = labelLines(QString::fromStdString(probe.out));
    const QImage board = pixels(probePng);

    for (const LocaleCase& localeCase : localeCases()) {
        SCOPED_TRACE(localeCase.name);
        const QString png = file(QString("snapshot-%1.png").arg(localeCase.name));
        const Outcome snapshot =
            run(UCHET_SNAPSHOT_BINARY, {"--data", data(), "--now", kNow, "--out", png.toStdString()}, localeCase);
        ASSERT_EQ(snapshot.status, 0) << snapshot.err;
        EXPECT_TRUE(pixels(png) == board) << "uchet-snapshot's board differs from the C locale's";

        const Outcome pass =
            run(UCHET_PASS_BINARY, {"--data", data(), "--now", std::string(kNow) + ".000"}, localeCase);
        ASSERT_EQ(pass.status, 0) << pass.err;
        EXPECT_EQ(pass.out, boardLabels.toStdString());
    }
}

}  // namespace
