// The engine's pass as the web shows it: figures in base units, the engine's status, the
// failing line and the latest record's instant carried over unchanged.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "web/pass_snapshot.h"

namespace {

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
        EXPECT_EQ(converted.packs, c.figures.totals.Packs) << c.what;
        EXPECT_EQ(converted.litres, c.litres) << c.what;
        EXPECT_EQ(converted.workingSeconds, c.workingSeconds) << c.what;
        EXPECT_EQ(converted.idleSeconds, c.idleSeconds) << c.what;
        EXPECT_EQ(converted.payableRoubles, 1234.5678) << c.what;
        EXPECT_EQ(converted.lostProfitRoubles, 12.25) << c.what;
        EXPECT_EQ(converted.currentPerHour, 1500) << c.what;
    }
}

TEST(PassSnapshotTest, PerHourFiguresWithoutARecordAreZero) {
    stats::LineFigures figures = lineFigures(0, 0, 0, 0);
    EXPECT_EQ(web::inBaseUnits(figures).minimumPerHour, 0);
    EXPECT_EQ(web::inBaseUnits(figures).maximumPerHour, 0);
    EXPECT_EQ(web::inBaseUnits(figures).averagePerHour, 0);
    figures.derived.minPerHour = 60;
    figures.derived.maxPerHour = 1620;
    figures.derived.averagePerHour = 1351;
    const web::BaseUnitFigures converted = web::inBaseUnits(figures);
    EXPECT_EQ(converted.minimumPerHour, 60);
    EXPECT_EQ(converted.maximumPerHour, 1620);
    EXPECT_EQ(converted.averagePerHour, 1351.0);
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
            EXPECT_EQ(snapshot.lines[0].figures->litres, 15.0) << c.what;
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

}  // namespace
