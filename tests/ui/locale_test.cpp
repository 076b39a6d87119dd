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

#include "child_run.h"
#include "demo_day.h"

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

using test_support::ChildRun;

// The caller's environment without any locale setting of its own, then the case's.
QProcessEnvironment environmentOf(const LocaleCase& localeCase) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const QString& key : environment.keys())
        if (key == "LANG" || key == "LANGUAGE" || key.startsWith("LC_")) environment.remove(key);
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    for (const auto& [key, value] : localeCase.environment) environment.insert(key, value);
    return environment;
}

ChildRun run(const char* program, const QStringList& arguments, const LocaleCase& localeCase) {
    return test_support::runChild(program, arguments, environmentOf(localeCase));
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
        SKIP_WITHOUT_QT_CHILD_PROCESSES();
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
        const ChildRun probe = run(UCHET_BOARD_PROBE_BINARY, {QString::fromStdString(data()), kNow, png}, localeCase);
        ASSERT_EQ(probe.status, 0) << probe.err.toStdString();
        ASSERT_EQ(probeLine(probe.out, "decimal_point"), localeCase.decimalPoint)
            << "the locale did not take effect (is it installed? scripts/test generates it): "
            << probeLine(probe.out, "LC_NUMERIC").toStdString();
        const QString labels = labelLines(probe.out);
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
    const ChildRun probe = run(UCHET_BOARD_PROBE_BINARY, {QString::fromStdString(data()), kNow, probePng}, c);
    ASSERT_EQ(probe.status, 0) << probe.err.toStdString();
    const QString boardLabels = labelLines(probe.out);
    const QImage board = pixels(probePng);

    for (const LocaleCase& localeCase : localeCases()) {
        SCOPED_TRACE(localeCase.name);
        const QString png = file(QString("snapshot-%1.png").arg(localeCase.name));
        const ChildRun snapshot =
            run(UCHET_SNAPSHOT_BINARY, {"--data", QString::fromStdString(data()), "--now", kNow, "--out", png},
                localeCase);
        ASSERT_EQ(snapshot.status, 0) << snapshot.err.toStdString();
        EXPECT_TRUE(pixels(png) == board) << "uchet-snapshot's board differs from the C locale's";

        const ChildRun pass =
            run(UCHET_PASS_BINARY, {"--data", QString::fromStdString(data()), "--now", QString(kNow) + ".000"},
                localeCase);
        ASSERT_EQ(pass.status, 0) << pass.err.toStdString();
        EXPECT_EQ(pass.out.toStdString(), boardLabels.toStdString());
    }
}

}  // namespace
