// The engine's pass as the web shows it: figures in base units, the engine's status, the
// failing line and the latest record's instant carried over unchanged.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>

#include "engine/quiet_lines.h"
#include "stats/bottling_lines.h"
#include "web/board_state.h"
#include "web/pass_snapshot.h"
#include "../engine/pass_results.h"

namespace {

using F = stats::Figure;

stats::LineFigures lineFigures(std::int32_t packs, double decalitres, std::int32_t workMinutes,
                               std::int32_t idleMinutes) {
    stats::LineFigures figures;
    figures.totals.Packs = packs;
    figures.totals.Decalitres = decalitres;
    figures.totals.WorkMinutes = workMinutes;
    figures.totals.IdleMinutes = idleMinutes;
    figures.totals.PayableSum = 1234.5678;
    figures.totals.LostProfit = 12.25;
    figures.derived.currentPerHour = 1500;
    return figures;
}

TEST(PassSnapshotTest, FiguresBecomeLitresRoublesSecondsAndPacksPerHour) {
    const struct {
        const char* what;
        stats::LineFigures figures;
        double litres;
        std::int64_t workingSeconds, idleSeconds;
    } cases[] = {
        {"a shift's figures", lineFigures(6000, 4512.75, 600, 30), 45127.5, 36000, 1800},
        {"nothing yet", lineFigures(0, 0, 0, 0), 0, 0, 0},
        // Minutes past 2^31 / 60 would wrap in 32 bits; the seconds are 64-bit.
        {"the most minutes a total holds", lineFigures(1, 0.5, std::numeric_limits<std::int32_t>::max(), 35791395), 5,
         std::int64_t{2147483647} * 60, std::int64_t{35791395} * 60},
    };
    for (const auto& c : cases) {
        const web::BaseUnitFigures converted = web::inBaseUnits(c.figures);
        const auto value = [&](F figure) { return web::baseUnitValue(converted, figure); };
        EXPECT_EQ(value(F::Packs), c.figures.totals.Packs) << c.what;
        EXPECT_EQ(value(F::Decalitres), c.litres) << c.what;
        EXPECT_EQ(value(F::WorkTime), static_cast<double>(c.workingSeconds)) << c.what;
        EXPECT_EQ(value(F::IdleTime), static_cast<double>(c.idleSeconds)) << c.what;
        EXPECT_EQ(value(F::Payable), 1234.5678) << c.what;
        EXPECT_EQ(value(F::LostProfit), 12.25) << c.what;
        EXPECT_EQ(value(F::Current), 1500) << c.what;
    }
}

TEST(PassSnapshotTest, PerHourFiguresWithoutARecordAreZero) {
    stats::LineFigures figures = lineFigures(0, 0, 0, 0);
    for (const F rate : {F::Minimum, F::Maximum, F::Average})
        EXPECT_EQ(web::baseUnitValue(web::inBaseUnits(figures), rate), 0);
    figures.derived.minPerHour = 60;
    figures.derived.maxPerHour = 1620;
    figures.derived.averagePerHour = 1351;
    const web::BaseUnitFigures converted = web::inBaseUnits(figures);
    EXPECT_EQ(web::baseUnitValue(converted, F::Minimum), 60);
    EXPECT_EQ(web::baseUnitValue(converted, F::Maximum), 1620);
    EXPECT_EQ(web::baseUnitValue(converted, F::Average), 1351.0);
}

TEST(PassSnapshotTest, StatusMessageAndLinesAreTheEnginesPass) {
    const struct {
        const char* what;
        engine::PassStatus status;
        bool firstLineShown, secondLineShown;
        std::optional<std::size_t> failedLine;
    } cases[] = {
        {"both lines shown", engine::PassStatus::Ok, true, true, std::nullopt},
        {"the daily pause", engine::PassStatus::DailyPause, false, false, std::nullopt},
        {"failed in Линия 1's table", engine::PassStatus::Failed, true, false, 1},
        {"failed before the lines", engine::PassStatus::Failed, false, false, std::nullopt},
    };
    for (const auto& c : cases) {
        engine::PassResult pass;
        pass.status = c.status;
        pass.instant = {{2026, 6, 15}, {12, 0, 5, 250}};
        if (c.status == engine::PassStatus::Failed) pass.message = "Table does not exist.\nFile: /data/\xFF.dbf";
        if (c.firstLineShown) {
            pass.lines[0] = lineFigures(10, 1.5, 2, 0);
            pass.lines[0]->last = stats::LastRecord{{2026, 6, 15}, "11:58"};
        }
        if (c.secondLineShown) pass.lines[1] = lineFigures(20, 3, 4, 1);
        pass.failedLine = c.failedLine;

        const web::PassSnapshot snapshot = web::snapshotOf(pass, "08:00", "20:30", {{"LabelTime", "12:00"}});
        EXPECT_EQ(snapshot.status, c.status) << c.what;
        EXPECT_EQ(snapshot.failedLine, c.failedLine) << c.what;
        EXPECT_EQ(snapshot.instant, pass.instant) << c.what;
        EXPECT_EQ(snapshot.fromText, "08:00");
        EXPECT_EQ(snapshot.toText, "20:30");
        ASSERT_EQ(snapshot.labels.size(), 1u);
        EXPECT_EQ(snapshot.labels[0].second, "12:00");
        // The message is shown on pages: a byte that is not UTF-8 does not leave as it came.
        EXPECT_EQ(snapshot.message,
                  c.status == engine::PassStatus::Failed ? "Table does not exist.\nFile: /data/\\xff.dbf" : "")
            << c.what;
        ASSERT_EQ(snapshot.lines.size(), 2u);
        EXPECT_EQ(snapshot.lines[0].caption, "ПЭТ-12");
        EXPECT_EQ(snapshot.lines[1].caption, "Линия 1");
        EXPECT_EQ(snapshot.lines[0].figures.has_value(), c.firstLineShown) << c.what;
        EXPECT_EQ(snapshot.lines[1].figures.has_value(), c.secondLineShown) << c.what;
        if (c.firstLineShown) {
            EXPECT_EQ((*snapshot.lines[0].figures)[F::Decalitres], 15.0) << c.what;
            EXPECT_EQ(snapshot.lines[0].lastRecord, (uchet::LocalDateTime{{2026, 6, 15}, {11, 58, 0, 0}})) << c.what;
        }
        EXPECT_FALSE(snapshot.lines[1].lastRecord) << c.what;
        ASSERT_EQ(snapshot.quietness.size(), 2u);
        EXPECT_EQ(snapshot.windowOpen, std::optional<bool>(c.status != engine::PassStatus::DailyPause)) << c.what;
        // Judged whenever the pass read it, a failed pass too.
        EXPECT_EQ(snapshot.quietness[0].has_value(), c.firstLineShown) << c.what;
        EXPECT_FALSE(snapshot.quietness[1] && !c.secondLineShown) << c.what;
    }
}

TEST(PassSnapshotTest, TheLatestRecordIsTheMinuteItsTimeReadsAs) {
    const struct {
        const char* time;
        std::optional<uchet::TimeOfDay> read;
    } cases[] = {
        {"11:58", uchet::TimeOfDay{11, 58, 0, 0}},
        {"8:05", uchet::TimeOfDay{8, 5, 0, 0}},
        {"11:5", uchet::TimeOfDay{11, 5, 0, 0}},
        {"1158", std::nullopt},
        {"", std::nullopt},
        {"25:00", std::nullopt},
    };
    engine::PassResult pass;
    pass.instant = {{2026, 6, 15}, {12, 0, 0, 0}};
    for (const auto& c : cases) {
        pass.lines[0] = lineFigures(10, 1.5, 2, 0);
        pass.lines[0]->last = stats::LastRecord{{2026, 6, 15}, c.time};
        const web::PassSnapshot snapshot = web::snapshotOf(pass, "08:00", "20:30", {});
        const std::optional<uchet::LocalDateTime> expected =
            c.read ? std::optional(uchet::LocalDateTime{{2026, 6, 15}, *c.read}) : std::nullopt;
        EXPECT_EQ(snapshot.lines[0].lastRecord, expected) << c.time;
    }
}

TEST(PassSnapshotTest, WindowTextsNotOfTheFormHHMMGetNoJudgement) {
    engine::PassResult pass;
    pass.instant = {{2026, 6, 15}, {12, 0, 0, 0}};
    pass.lines[0] = lineFigures(10, 1.5, 2, 0);
    const web::PassSnapshot snapshot = web::snapshotOf(pass, "8.00", "20:30", {});
    EXPECT_FALSE(snapshot.windowOpen);
    EXPECT_FALSE(snapshot.quietness[0]);
}

// The journal and the board's title (engine::QuietLines) and the metrics (web::QuietStanding)
// hold a line quiet by one rule, engine::quietAfter: after each pass of a day and the next
// morning, both say the same of each line.
TEST(PassSnapshotTest, TheMetricsHoldAQuietLineAsTheJournalDoes) {
    using engine_test::passAt;
    const uchet::CalendarDate day{2026, 12, 22}, next{2026, 12, 23};
    engine::PassResult pause;
    pause.status = engine::PassStatus::DailyPause;
    pause.instant = {next, {12, 0, 0, 0}};
    const struct {
        const char* what;
        engine::PassResult pass;
        bool petQuiet, lineOneQuiet;
    } passes[] = {
        {"both writing", passAt({day, {14, 0, 0, 0}}, "13:59", "13:59"), false, false},
        {"ПЭТ-12 stopped", passAt({day, {14, 6, 0, 0}}, "13:59", "14:05"), true, false},
        {"Линия 1's table failing", engine_test::failedInLineOne({day, {14, 10, 0, 0}}, "13:59"), true, false},
        {"after the window", passAt({day, {20, 40, 0, 0}}, "13:59", "20:29"), true, false},
        {"the next window's first minutes", passAt({next, {8, 2, 0, 0}}, "", ""), true, false},
        {"no record since it opened", passAt({next, {8, 10, 0, 0}}, "", ""), true, true},
        {"the daily pause", pause, true, true},
        {"a TIME that is not a time", passAt({next, {12, 20, 0, 0}}, "ab:cd", "", next), true, true},
        {"records again", passAt({next, {12, 30, 0, 0}}, "12:29", "12:28", next), false, false},
    };
    engine::QuietLines journal;
    std::shared_ptr<const web::BoardState> state;
    for (const auto& p : passes) {
        journal.afterPass(p.pass, "08:00", "20:30");
        state = web::nextState(state.get(), web::snapshotOf(p.pass, "08:00", "20:30", {}), 60000);
        ASSERT_EQ(state->quiet.size(), stats::kLineCount);
        EXPECT_EQ(journal.quiet(0), p.petQuiet) << p.what;
        EXPECT_EQ(journal.quiet(1), p.lineOneQuiet) << p.what;
        for (std::size_t i = 0; i < stats::kLineCount; ++i)
            EXPECT_EQ(state->quiet[i].quiet, journal.quiet(i)) << p.what << ", line " << i;
    }
}

}  // namespace
