// The header's title says when the figures are not live: a line whose logger stopped, a pass
// that failed; and it goes back to the title by itself. Driven with a stopped clock over
// tables that the demo logger writes, stops writing and writes again.

#include <QImage>
#include <QMetaObject>
#include <QTimer>

#include <filesystem>
#include <map>
#include <string>

#include "board_fixture.h"
#include "demo_logger.h"
#include "stats/bottling_lines.h"

namespace {

const QColor kRed(255, 0, 0);
const QString kCaption = "Система учета выработки линий розлива \"ТОРВЕЛ\" ";

uchet::LocalDateTime at(int hour, int minute, int second = 10) { return {{2026, 12, 22}, {hour, minute, second, 0}}; }

class TitleNoticeTest : public BoardTest {
protected:
    void SetUp() override {
        SKIP_WITHOUT_QT_CHILD_PROCESSES();  // the demo logger writes the tables
        log("08:00", "14:33");              // the last minutes written: 14:32 on both lines
        start();
        ASSERT_TRUE(startUpErrors_.isEmpty()) << startUpErrors_.join("\n").toStdString();
        titleBox_ = title()->geometry();
    }
    void log(const char* from, const char* to) {
        const test_support::ChildRun logger =
            test_support::logMinutes(dir(), QString("2026-12-22 %1").arg(from), QString("2026-12-22 %1").arg(to));
        ASSERT_EQ(logger.status, 0) << logger.err.toStdString();
    }
    void passAt(const uchet::LocalDateTime& instant) {
        clock_.set(instant);
        form().TimerTimer();
    }
    ui::BoardLabel* title() { return form().label(ui::kTitleLabel); }
    // The title as the board stands: its text and colour, its box where the layout put it.
    void expectTitle(const QString& expected, const QColor& ink) {
        EXPECT_EQ(title()->text(), expected);
        EXPECT_EQ(title()->ink(), ink);
        EXPECT_EQ(title()->geometry(), titleBox_);
        EXPECT_EQ(title()->drawnFont(), title()->textFont());
    }
    std::map<std::string, QString> figures() {
        std::map<std::string, QString> texts;
        for (const stats::LineSpec& line : stats::lineSpecs())
            for (const std::string_view name : line.FigureLabels)
                texts[std::string(name)] = text(std::string(name).c_str());
        return texts;
    }
    QColor windowText() { return form().palette().color(QPalette::WindowText); }

    QRect titleBox_;
};

TEST_F(TitleNoticeTest, ALoggerThatStopsIsNamedAfterFiveMinutesAndTheTitleComesBackWithItsRecords) {
    passAt(at(14, 33));
    expectTitle(kCaption, windowText());
    const auto live = figures();

    passAt(at(14, 37, 59));  // five whole minutes since 14:32: not yet
    expectTitle(kCaption, windowText());

    passAt(at(14, 38));
    expectTitle("ПЭТ-12: нет данных с 14:32\nЛиния 1: нет данных с 14:32", kRed);
    EXPECT_EQ(title()->lines(), QStringList({"ПЭТ-12: нет данных с 14:32", "Линия 1: нет данных с 14:32"}));
    EXPECT_FALSE(form().noticeTimer()->isActive()) << "both fit the title's box together";
    EXPECT_EQ(figures(), live) << "the figures are the pass's, whatever the title says";
    EXPECT_EQ(form().errorBox(), nullptr);

    log("14:33", "14:41");  // the logger starts again and catches up
    passAt(at(14, 41));
    expectTitle(kCaption, windowText());
    EXPECT_NE(figures(), live);
}

TEST_F(TitleNoticeTest, AFailedPassIsNamedWithTheLastGoodOneUntilAPassSucceeds) {
    passAt(at(14, 33));
    const std::filesystem::path table = dir() / "41272026.dbf";
    std::filesystem::rename(table, dir() / "away.dbf");  // the share went away
    passAt(at(14, 34));
    ASSERT_NE(form().errorBox(), nullptr);
    expectTitle("Нет связи с данными с 14:33", kRed);
    passAt(at(14, 35));
    expectTitle("Нет связи с данными с 14:33", kRed);

    std::filesystem::rename(dir() / "away.dbf", table);
    passAt(at(14, 36));
    expectTitle(kCaption, windowText());
    EXPECT_EQ(form().errorBox(), nullptr) << "the pass that worked again closed the box: the title said it meanwhile";
}

TEST_F(TitleNoticeTest, WithoutAGoodPassSinceTheStartTheStartIsNamed) {
    std::filesystem::remove(dir() / "47052026.dbf");
    passAt(at(14, 33));
    expectTitle("Нет связи с данными с запуска в 10:00", kRed);  // the fixture's clock at start-up
}

TEST_F(TitleNoticeTest, TheOffSwitchKeepsTheTitleAsItWas) {
    passAt(at(14, 40));
    ASSERT_EQ(title()->ink(), kRed);
    form().setQuietWarning(false);
    expectTitle(kCaption, windowText());
    passAt(at(14, 41));
    expectTitle(kCaption, windowText());
    form().setQuietWarning(true);
    expectTitle("ПЭТ-12: нет данных с 14:32\nЛиния 1: нет данных с 14:32", kRed);
}

// The logger PC's clock runs ahead: at the board's 14:05 the tables hold minutes up to 14:32.
// The figures count them, no line is ever quiet, and the title says what is wrong instead.
TEST_F(TitleNoticeTest, ALoggerClockAheadIsNamedUntilTheClocksAgree) {
    passAt(at(14, 5));
    expectTitle("ПЭТ-12: часы регистратора впереди на 27 мин", kRed);
    ASSERT_TRUE(form().noticeTimer()->isActive()) << "the two lines' notices are too long together: they take turns";
    QMetaObject::invokeMethod(form().noticeTimer(), "timeout");
    expectTitle("Линия 1: часы регистратора впереди на 27 мин", kRed);
    passAt(at(14, 20, 59));  // nothing new from the logger: still ahead, by less, not quiet
    expectTitle("Линия 1: часы регистратора впереди на 12 мин", kRed);
    form().setQuietWarning(false);  // the same switch as the quiet notice's
    expectTitle(kCaption, windowText());
    form().setQuietWarning(true);
    passAt(at(14, 30));  // two minutes ahead is drift, not a fault
    expectTitle(kCaption, windowText());
}

// Every notice the board can give, at its longest, fits the title's box in the title's font;
// the two lines' notices fit it together.
TEST_F(TitleNoticeTest, TheLongestNoticesFitTheTitlesBox) {
    if (!ui::boardFontIsTahoma()) GTEST_SKIP() << "the Tahoma-metric font (fonts-wine) is not installed";
    for (const char* notice :
         {"ПЭТ-12: нет данных с 23:59\nЛиния 1: нет данных с 23:59", "Нет связи с данными с 22.12.2026 23:59",
          "Нет связи с данными с запуска в 22.12.2026 23:59", "ПЭТ-12: часы регистратора впереди на 1439 мин"}) {
        SCOPED_TRACE(notice);
        EXPECT_TRUE(title()->fitsBox(QString::fromUtf8(notice)));
    }
    EXPECT_FALSE(title()->fitsBox("Нет связи\nс данными\nс 14:33")) << "three lines are one too many";
}

// A face wider than the layout's (a missing Tahoma) may not fit both notices: they take turns.
TEST_F(TitleNoticeTest, NoticesThatDoNotFitTogetherTakeTurns) {
    title()->resize(titleBox_.width() / 2, titleBox_.height());
    passAt(at(14, 40));
    ASSERT_TRUE(form().noticeTimer()->isActive());
    EXPECT_EQ(form().noticeTimer()->interval(), ui::TFormUchet::kNoticeTurnMs);
    EXPECT_EQ(title()->text(), "ПЭТ-12: нет данных с 14:32");
    EXPECT_EQ(title()->ink(), kRed);
    QMetaObject::invokeMethod(form().noticeTimer(), "timeout");
    EXPECT_EQ(title()->text(), "Линия 1: нет данных с 14:32");
    passAt(at(14, 41));  // a pass keeps the turn where it was
    EXPECT_EQ(title()->text(), "Линия 1: нет данных с 14:32");
    QMetaObject::invokeMethod(form().noticeTimer(), "timeout");
    EXPECT_EQ(title()->text(), "ПЭТ-12: нет данных с 14:32");

    log("14:33", "14:42");
    passAt(at(14, 42));
    EXPECT_EQ(title()->text(), kCaption);
    EXPECT_FALSE(form().noticeTimer()->isActive());
}

// The probe (the board as a session starts it) and uchet-snapshot draw the same title after one
// pass over the same tables; the snapshot's off switch draws the title as it always was.
TEST_F(TitleNoticeTest, TheProbeAndTheSnapshotShowTheNoticeInRed) {
    const auto runProbe = [&](const char* instant, const QString& png) {
        const test_support::ChildRun probe =
            test_support::runChild(UCHET_BOARD_PROBE_BINARY, {QString::fromStdString(dir().string()), instant, png});
        EXPECT_EQ(probe.status, 0) << probe.err.toStdString();
        return probe.out;
    };
    const auto snapshot = [&](const QStringList& extra, const QString& png) {
        const test_support::ChildRun run =
            test_support::runChild(UCHET_SNAPSHOT_BINARY, QStringList{"--data", QString::fromStdString(dir().string()),
                                                                      "--now", "2026-12-22 14:38:10", "--out", png} +
                                                              extra);
        EXPECT_EQ(run.status, 0) << run.err.toStdString();
    };
    const auto titleOf = [&](const QString& png) {
        return QImage(png).convertToFormat(QImage::Format_RGB32).copy(titleBox_);
    };
    const auto redPixels = [](const QImage& image) {
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) n += image.pixel(x, y) == kRed.rgb();
        return n;
    };
    const QString live = tmp_.filePath("live.png"), quiet = tmp_.filePath("quiet.png");
    const QString out = runProbe("2026-12-22 14:38:10", quiet);
    EXPECT_TRUE(out.contains("\n#LabelMainText\tПЭТ-12: нет данных с 14:32 / Линия 1: нет данных с 14:32\n"))
        << out.toStdString();
    EXPECT_TRUE(out.contains("\n#LabelMainText.ink\t#ff0000\n")) << out.toStdString();
    EXPECT_GT(redPixels(titleOf(quiet)), 200);
    const QString liveOut = runProbe("2026-12-22 14:33:10", live);
    EXPECT_TRUE(liveOut.contains("\n#LabelMainText.ink\t#000000\n")) << liveOut.toStdString();
    EXPECT_EQ(redPixels(titleOf(live)), 0);

    const QString drawn = tmp_.filePath("snapshot.png"), off = tmp_.filePath("off.png");
    snapshot({}, drawn);
    EXPECT_TRUE(QImage(drawn) == QImage(quiet)) << "uchet-snapshot's board differs from the probe's";
    snapshot({"--quiet-warning", "false"}, off);
    EXPECT_TRUE(titleOf(off) == titleOf(live)) << "not the title as it always was";
}

}  // namespace
