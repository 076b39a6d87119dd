// What monitoring reads from uchet-web besides the figures: the quiet-line and window series,
// the per-line pass status, the process series and the /proc readings behind them, the
// favicon, and the access log's lines and file.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "fake_env.h"
#include "web/access_log.h"
#include "web/address_rate.h"
#include "web/favicon.h"
#include "web/metrics_text.h"
#include "web/process_figures.h"
#include "web/texts.h"
#include "sample_state.h"
#include "board/uchet_icon.xpm"

namespace {

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST(MetricsTest, QuietLinesWindowAndEachLinesPassAsTheEngineJudgedThem) {
    using web::LineQuietness;
    const struct {
        const char* what;
        engine::PassStatus status;
        std::optional<bool> windowOpen;
        std::vector<std::optional<LineQuietness>> quietness;
        std::optional<std::size_t> failedLine;
        bool lineOneShown;
        std::vector<std::string> present;
        std::vector<std::string> absent;
    } cases[] = {
        {"mid-shift, ПЭТ-12 quiet",
         engine::PassStatus::Ok,
         true,
         {LineQuietness{true, 6}, LineQuietness{false, 0}},
         std::nullopt,
         true,
         {"uchet_line_quiet{line=\"ПЭТ-12\"} 1\n", "uchet_line_quiet{line=\"Линия 1\"} 0\n",
          "uchet_line_last_record_age_seconds{line=\"ПЭТ-12\"} 360\n",
          "uchet_line_last_record_age_seconds{line=\"Линия 1\"} 0\n", "uchet_shift_window_open 1\n",
          "uchet_quiet_judgement_off 0\n", "uchet_line_pass_success{line=\"ПЭТ-12\"} 1\n",
          "uchet_line_pass_success{line=\"Линия 1\"} 1\n"},
         {}},
        {"window closed",
         engine::PassStatus::Ok,
         false,
         {std::nullopt, std::nullopt},
         std::nullopt,
         true,
         {"uchet_line_quiet{line=\"ПЭТ-12\"} 0\n", "uchet_line_quiet{line=\"Линия 1\"} 0\n",
          "uchet_shift_window_open 0\n"},
         {"uchet_line_last_record_age_seconds{"}},
        {"daily pause",
         engine::PassStatus::DailyPause,
         false,
         {std::nullopt, std::nullopt},
         std::nullopt,
         false,
         {"uchet_shift_window_open 0\n", "uchet_line_quiet{line=\"Линия 1\"} 0\n",
          "uchet_line_pass_success{line=\"Линия 1\"} 1\n"},
         {"uchet_line_last_record_age_seconds{"}},
        {"window texts the board does not judge",
         engine::PassStatus::Ok,
         std::nullopt,
         {std::nullopt, std::nullopt},
         std::nullopt,
         true,
         {"uchet_line_pass_success{line=\"ПЭТ-12\"} 1\n", "uchet_quiet_judgement_off 1\n"},
         {"uchet_shift_window_open", "uchet_line_quiet{", "uchet_line_last_record_age_seconds{"}},
        {"failed in Линия 1's table",
         engine::PassStatus::Failed,
         true,
         {std::nullopt, std::nullopt},
         1,
         false,
         {"uchet_line_pass_success{line=\"ПЭТ-12\"} 1\n", "uchet_line_pass_success{line=\"Линия 1\"} 0\n",
          "uchet_line_quiet{line=\"Линия 1\"} 0\n", "uchet_pass_success 0\n"},
         {}},
        {"failed in ПЭТ-12's table, Линия 1 not reached",
         engine::PassStatus::Failed,
         true,
         {std::nullopt, std::nullopt},
         0,
         false,
         {"uchet_line_pass_success{line=\"ПЭТ-12\"} 0\n", "uchet_line_quiet{line=\"ПЭТ-12\"} 0\n"},
         {"uchet_line_pass_success{line=\"Линия 1\"}", "uchet_line_quiet{line=\"Линия 1\"}",
          "uchet_line_last_record_age_seconds{"}},
        {"failed before the lines",
         engine::PassStatus::Failed,
         true,
         {std::nullopt, std::nullopt},
         std::nullopt,
         false,
         {"uchet_pass_success 0\n"},
         {"uchet_line_pass_success{", "uchet_line_quiet{"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        web::PassSnapshot pass = web_test::samplePass(c.status);
        if (c.status == engine::PassStatus::Failed && c.failedLine != 1) pass.lines[0].figures.reset();
        if (!c.lineOneShown) pass.lines[1].figures.reset();
        pass.windowOpen = c.windowOpen;
        pass.quietness = c.quietness;
        pass.failedLine = c.failedLine;
        const auto state = web::nextState(nullptr, pass, 60000);
        const std::string text = web::metricsText(state.get(), "1.2.3");
        for (const std::string& part : c.present) EXPECT_TRUE(has(text, part)) << part << "\n" << text;
        for (const std::string& part : c.absent) EXPECT_FALSE(has(text, part)) << part << "\n" << text;
        // The page's banner names the same lines.
        const bool quiet = !c.quietness.empty() && c.quietness[0] && c.quietness[0]->quiet;
        EXPECT_EQ(has(state->boardJson,
                      "{\"line\":\"ПЭТ-12\",\"last_record\":{\"date\":\"15.06.2026\",\"time\":\"11:59\"},"
                      "\"stale\":true,"),
                  quiet);
    }
}

// A pass over the window 08:00-20:30 at the instant, judging ПЭТ-12 as given (nullopt: no
// judgement, outside the window or in the pause) with its latest record in the window.
web::PassSnapshot quietPass(uchet::LocalDateTime instant, engine::PassStatus status,
                            std::optional<web::LineQuietness> judged, std::optional<uchet::LocalDateTime> lastRecord) {
    web::PassSnapshot pass = web_test::samplePass(status);
    pass.instant = instant;
    pass.windowOpen = judged.has_value();
    pass.quietness = {judged, web::LineQuietness{false, 0}};
    if (!judged) pass.quietness[1].reset();
    if (status == engine::PassStatus::DailyPause) {
        for (auto& line : pass.lines) line.figures.reset();
    }
    pass.lines[0].lastRecord = lastRecord;
    return pass;
}

TEST(MetricsTest, AQuietLineStaysQuietUntilItsRecordsComeAgain) {
    const uchet::CalendarDate day{2026, 6, 15}, next{2026, 6, 16};
    const uchet::LocalDateTime lastRecord{day, {19, 54, 0, 0}};
    const struct {
        const char* what;
        web::PassSnapshot pass;
        int quiet;       // ПЭТ-12's uchet_line_quiet
        int ageMinutes;  // its age series, -1 for none
    } passes[] = {
        {"quiet at 20:00",
         quietPass({day, {20, 0, 5, 0}}, engine::PassStatus::Ok, web::LineQuietness{true, 6}, lastRecord), 1, 6},
        {"after the window's end", quietPass({day, {20, 35, 5, 0}}, engine::PassStatus::Ok, std::nullopt, lastRecord),
         1, 41},
        {"in the daily pause",
         quietPass({next, {7, 10, 0, 0}}, engine::PassStatus::DailyPause, std::nullopt, std::nullopt), 1, 676},
        {"the next window without a record yet",
         quietPass({next, {8, 2, 5, 0}}, engine::PassStatus::Ok, web::LineQuietness{false, 3}, std::nullopt), 1, 728},
        {"quiet again by the new window's count",
         quietPass({next, {8, 6, 5, 0}}, engine::PassStatus::Ok, web::LineQuietness{true, 7}, std::nullopt), 1, 732},
        {"its records again",
         quietPass({next, {8, 10, 5, 0}}, engine::PassStatus::Ok, web::LineQuietness{false, 1},
                   uchet::LocalDateTime{next, {8, 9, 0, 0}}),
         0, 1},
        {"after the window's end, not quiet",
         quietPass({next, {20, 35, 5, 0}}, engine::PassStatus::Ok, std::nullopt,
                   uchet::LocalDateTime{next, {20, 30, 0, 0}}),
         0, -1},
    };
    std::shared_ptr<const web::BoardState> state;
    for (const auto& p : passes) {
        SCOPED_TRACE(p.what);
        state = web::nextState(state.get(), p.pass, 60000);
        const std::string text = web::metricsText(state.get(), "1.2.3");
        EXPECT_TRUE(has(text, "uchet_line_quiet{line=\"ПЭТ-12\"} " + std::to_string(p.quiet) + "\n")) << text;
        const std::string age = "uchet_line_last_record_age_seconds{line=\"ПЭТ-12\"} ";
        if (p.ageMinutes < 0) {
            EXPECT_FALSE(has(text, age)) << text;
        } else {
            EXPECT_TRUE(has(text, age + std::to_string(p.ageMinutes * 60) + "\n")) << text;
        }
        EXPECT_TRUE(has(text, "uchet_line_quiet{line=\"Линия 1\"} 0\n")) << "the other line, never quiet";
    }
}

// One line's failing table never lowers the other's judgement: a line the failed pass read is
// judged from what it read, one it did not reach keeps its standing, its age and its latest
// record, with no pass success of its own; the page's banner says the same.
TEST(MetricsTest, AFailedPassNeverLowersALinesJudgement) {
    const uchet::CalendarDate day{2026, 6, 15};
    const auto failedIn = [&](std::size_t line, uchet::TimeOfDay time, std::optional<web::LineQuietness> petJudged) {
        web::PassSnapshot pass =
            quietPass({day, time}, engine::PassStatus::Failed, petJudged, uchet::LocalDateTime{day, {11, 59, 0, 0}});
        pass.failedLine = line;
        pass.lines[1].figures.reset();
        pass.quietness[1].reset();
        if (line == 0) {
            pass.lines[0].figures.reset();
            pass.lines[0].lastRecord.reset();
            pass.quietness[0].reset();
        }
        return pass;
    };
    const struct {
        const char* what;
        web::PassSnapshot pass;
        std::vector<std::string> present;
        std::vector<std::string> absent;
        bool petStale;
    } passes[] = {
        {"ПЭТ-12 quiet",
         quietPass({day, {12, 10, 5, 0}}, engine::PassStatus::Ok, web::LineQuietness{true, 11},
                   uchet::LocalDateTime{day, {11, 59, 0, 0}}),
         {"uchet_line_quiet{line=\"ПЭТ-12\"} 1\n"},
         {},
         true},
        {"its own table failing",
         failedIn(0, {12, 20, 5, 0}, std::nullopt),
         {"uchet_line_quiet{line=\"ПЭТ-12\"} 1\n", "uchet_line_last_record_age_seconds{line=\"ПЭТ-12\"} 1260\n",
          "uchet_line_last_record_timestamp_seconds{line=\"ПЭТ-12\"} ", "uchet_line_pass_success{line=\"ПЭТ-12\"} 0\n",
          "uchet_line_quiet{line=\"Линия 1\"} 0\n"},
         {"uchet_line_packs{line=\"ПЭТ-12\"}", "uchet_line_pass_success{line=\"Линия 1\"}"},
         true},
        {"read by a pass failing in Линия 1's table",
         failedIn(1, {12, 30, 5, 0}, web::LineQuietness{true, 31}),
         {"uchet_line_quiet{line=\"ПЭТ-12\"} 1\n", "uchet_line_last_record_age_seconds{line=\"ПЭТ-12\"} 1860\n",
          "uchet_line_pass_success{line=\"ПЭТ-12\"} 1\n", "uchet_line_pass_success{line=\"Линия 1\"} 0\n",
          "uchet_line_quiet{line=\"Линия 1\"} 0\n"},
         {},
         true},
    };
    std::shared_ptr<const web::BoardState> state;
    for (const auto& p : passes) {
        SCOPED_TRACE(p.what);
        state = web::nextState(state.get(), p.pass, 60000);
        const std::string text = web::metricsText(state.get(), "1.2.3");
        for (const std::string& part : p.present) EXPECT_TRUE(has(text, part)) << part << "\n" << text;
        for (const std::string& part : p.absent) EXPECT_FALSE(has(text, part)) << part << "\n" << text;
        EXPECT_EQ(has(state->boardJson,
                      "\"line\":\"ПЭТ-12\",\"last_record\":{\"date\":\"15.06.2026\",\"time\":"
                      "\"11:59\"},\"stale\":true,"),
                  p.petStale)
            << state->boardJson;
    }
}

// While a line is quiet its latest record stays known, also once the window has moved to a day
// without records; a record dated after the pass is 0 minutes old, never less.
TEST(MetricsTest, TheLatestRecordKnownAndAnAgeNeverBelowZero) {
    const uchet::CalendarDate day{2026, 6, 15}, next{2026, 6, 16};
    std::shared_ptr<const web::BoardState> state;
    state = web::nextState(state.get(),
                           quietPass({day, {20, 0, 5, 0}}, engine::PassStatus::Ok, web::LineQuietness{true, 6},
                                     uchet::LocalDateTime{day, {19, 54, 0, 0}}),
                           60000);
    state = web::nextState(state.get(),
                           quietPass({next, {2, 0, 0, 0}}, engine::PassStatus::Ok, std::nullopt, std::nullopt), 60000);
    const double lastRecord = web::unixSeconds(uchet::LocalDateTime{day, {19, 54, 0, 0}});
    std::string expected = "uchet_line_last_record_timestamp_seconds{line=\"ПЭТ-12\"} ";
    web::appendDouble(expected, lastRecord);
    EXPECT_TRUE(has(web::metricsText(state.get(), "1.2.3"), expected + "\n")) << web::metricsText(state.get(), "1.2.3");

    web::PassSnapshot ahead = quietPass({day, {14, 5, 0, 0}}, engine::PassStatus::Ok, web::LineQuietness{false, -24},
                                        uchet::LocalDateTime{day, {14, 29, 0, 0}});
    ahead.lines[0].minutesAhead = 24;
    const std::string text = web::metricsText(web::nextState(nullptr, ahead, 60000).get(), "1.2.3");
    EXPECT_TRUE(has(text, "uchet_line_last_record_age_seconds{line=\"ПЭТ-12\"} 0\n")) << text;
    EXPECT_TRUE(has(text, "uchet_line_clock_ahead_seconds{line=\"ПЭТ-12\"} 1440\n")) << text;
}

// After a start, the first pass begins from the standing at the last window's end: quiet again
// at once, counted from that record; a record in a later window is the latest there is, however
// quiet the line is again.
TEST(MetricsTest, TheStandingAtTheLastWindowsEndIsWhereTheFirstPassStarts) {
    const uchet::CalendarDate day{2026, 6, 15}, next{2026, 6, 16};
    const web::BoardState standing =
        web::standingAtWindowEnd(quietPass({day, {20, 30, 0, 0}}, engine::PassStatus::Ok, web::LineQuietness{true, 36},
                                           uchet::LocalDateTime{day, {19, 54, 0, 0}}));
    EXPECT_EQ(standing.passes, 0u);
    auto state =
        web::nextState(&standing, quietPass({day, {22, 0, 0, 0}}, engine::PassStatus::Ok, std::nullopt, std::nullopt),
                       60000);
    std::string text = web::metricsText(state.get(), "1.2.3");
    EXPECT_TRUE(has(text, "uchet_line_quiet{line=\"ПЭТ-12\"} 1\n")) << text;
    EXPECT_TRUE(has(text, "uchet_line_last_record_age_seconds{line=\"ПЭТ-12\"} 7560\n")) << text;
    EXPECT_TRUE(has(text, "uchet_passes_total 1\n")) << text;

    state = web::nextState(state.get(),
                           quietPass({next, {14, 0, 0, 0}}, engine::PassStatus::Ok, web::LineQuietness{true, 60},
                                     uchet::LocalDateTime{next, {13, 0, 0, 0}}),
                           60000);
    text = web::metricsText(state.get(), "1.2.3");
    EXPECT_TRUE(has(text, "uchet_line_last_record_age_seconds{line=\"ПЭТ-12\"} 3600\n")) << text;
}

TEST(MetricsTest, AFailedPassesMessageInOneBoundedEscapedLabel) {
    const std::string longName(400, 'x');
    const struct {
        const char* what;
        engine::PassStatus status;
        std::string message;
        const char* series;  // nullptr: none
    } cases[] = {
        {"passes work", engine::PassStatus::Ok, "", nullptr},
        {"the daily pause", engine::PassStatus::DailyPause, "", nullptr},
        {"two lines, a quote and a backslash", engine::PassStatus::Failed,
         "Table does not exist.\nFile: /data/\"a\\b\"/41272026.dbf",
         "uchet_pass_error_info{message=\"Table does not exist. / File: /data/\\\"a\\\\b\\\"/41272026.dbf\"} 1\n"},
        {"cut after 300 characters", engine::PassStatus::Failed, "Файл: " + longName, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        web::PassSnapshot pass = web_test::samplePass(c.status);
        pass.message = c.message;
        const auto state = web::nextState(nullptr, pass, 60000);
        const std::string text = web::metricsText(state.get(), "1.2.3");
        if (c.status != engine::PassStatus::Failed) {
            EXPECT_FALSE(has(text, "uchet_pass_error_info")) << text;
        } else if (c.series) {
            EXPECT_TRUE(has(text, c.series)) << text;
            EXPECT_TRUE(has(text, "# TYPE uchet_pass_error_info gauge\n")) << text;
        } else {
            EXPECT_TRUE(has(text, "uchet_pass_error_info{message=\"Файл: " + longName.substr(0, 294) + "…\"} 1\n"))
                << text;
        }
    }
}

TEST(MetricsTest, ProcessSeriesUnderTheClientLibrariesNames) {
    web::ProcessFigures process;
    process.cpuSeconds = 1.5;
    process.openFds = 9;
    process.maxFds = 1024;
    process.virtualBytes = 123456789;
    process.residentBytes = 5505024;
    process.startTimeSeconds = 1781510000.25;
    const std::string text = web::metricsText(nullptr, "1.2.3", process);
    for (const char* part : {"# TYPE process_cpu_seconds_total counter\nprocess_cpu_seconds_total 1.5\n",
                             "# TYPE process_open_fds gauge\nprocess_open_fds 9\n", "process_max_fds 1024\n",
                             "process_virtual_memory_bytes 123456789\n", "process_resident_memory_bytes 5505024\n",
                             "process_start_time_seconds 1781510000.25\n"}) {
        EXPECT_TRUE(has(text, part)) << part;
    }
    web::ProcessFigures unreadable;
    unreadable.openFds = 3;
    const std::string partial = web::metricsText(nullptr, "1.2.3", unreadable);
    EXPECT_TRUE(has(partial, "process_open_fds 3\n"));
    EXPECT_FALSE(has(partial, "process_cpu_seconds_total")) << "no series for a figure not read";
}

// The reference: the fields written the way the kernel writes them, then read back.
TEST(ProcStat, ReadsTheFieldsAfterTheCommandNameWhateverItHolds) {
    std::mt19937_64 random(21);
    const char* names[] = {"uchet-web", "a b", "x) (y", ")", "((", "name with ) 1 2 3"};
    for (int round = 0; round < 300; ++round) {
        const std::uint64_t utime = random() % 100000000, stime = random() >> 20, start = random() >> 8;
        const std::uint64_t vsize = random() >> 4;
        const std::int64_t rss = static_cast<std::int64_t>(random() >> 30);
        std::vector<std::string> fields = {std::to_string(random() % 4194304),
                                           std::string("(") + names[round % std::size(names)] + ")", "S"};
        for (int i = 4; i <= 52; ++i)
            fields.push_back(std::to_string(static_cast<std::int64_t>(random() % 2000) - 1000));
        fields[13] = std::to_string(utime);
        fields[14] = std::to_string(stime);
        fields[21] = std::to_string(start);
        fields[22] = std::to_string(vsize);
        fields[23] = std::to_string(rss);
        std::string line;
        for (const std::string& field : fields) line += (line.empty() ? "" : " ") + field;
        line += "\n";
        const std::optional<web::ProcStat> stat = web::parseProcStat(line);
        ASSERT_TRUE(stat) << line;
        EXPECT_EQ(stat->userTicks, utime) << line;
        EXPECT_EQ(stat->systemTicks, stime) << line;
        EXPECT_EQ(stat->startTicks, start) << line;
        EXPECT_EQ(stat->virtualBytes, vsize) << line;
        EXPECT_EQ(stat->residentPages, rss) << line;
    }
    for (const char* bad : {"", "1 (x) S 1 2", "1 x S 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21 22",
                            "1 (x) S 1 2 3 4 5 6 7 8 9 10  11 12 13 14 15 16 17 18 19 20 21 22",
                            "1 (x) S 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 -19 20 21",
                            "1 (x) S 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 2x"}) {
        EXPECT_FALSE(web::parseProcStat(bad)) << bad;
    }
    EXPECT_EQ(web::parseBootTime("cpu  1 2 3\nintr 5\nbtime 1781500000\nprocesses 9\n"), 1781500000u);
    EXPECT_FALSE(web::parseBootTime("cpu  1 2 3\nbtime x\n"));
    EXPECT_FALSE(web::parseBootTime("cpu  1 2 3\n"));
}

// This process's own, as /metrics reads it. Its start is worked out from the boot time /proc
// gives, on the real clock: scripts/faketime-suite leaves this test out.
TEST(ProcessStartTime, ThisProcessAsMetricsReadsIt) {
    const web::ProcessFigures own = web::readProcessFigures();
    ASSERT_TRUE(own.residentBytes && own.startTimeSeconds && own.openFds && own.maxFds);
    EXPECT_LE(*own.startTimeSeconds, static_cast<double>(std::time(nullptr)) + 1);
    EXPECT_GT(*own.startTimeSeconds, static_cast<double>(std::time(nullptr)) - 3600);
    EXPECT_GE(*own.openFds, 3);
    EXPECT_LE(*own.openFds, *own.maxFds);
#ifdef UCHET_TESTS_EMULATED
    GTEST_SKIP() << "the resident size is not checked under " UCHET_TESTS_EMULATED ", whose /proc/self/stat gives 0";
#endif
    EXPECT_GT(*own.residentBytes, 0);
}

std::uint32_t little(const std::string& bytes, std::size_t at, int size) {
    std::uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i)
        value = value << 8 | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
    return value;
}

TEST(Favicon, TheBoardsIconPixelForPixel) {
    const std::string& ico = web::faviconIco();
    ASSERT_EQ(ico.size(), 6u + 16 + 40 + 32 * 32 * 4 + 32 * 4);
    EXPECT_EQ(little(ico, 0, 2), 0u);
    EXPECT_EQ(little(ico, 2, 2), 1u);
    EXPECT_EQ(little(ico, 4, 2), 1u);
    EXPECT_EQ(little(ico, 6, 1), 32u);
    EXPECT_EQ(little(ico, 14, 4), ico.size() - 22);
    EXPECT_EQ(little(ico, 18, 4), 22u);
    EXPECT_EQ(little(ico, 26, 4), 32u);
    EXPECT_EQ(little(ico, 30, 4), 64u);
    EXPECT_EQ(little(ico, 36, 2), 32u);
    // The colours of the XPM's key characters, written out here.
    const struct {
        char key;
        std::uint32_t bgra;
    } colours[] = {{'.', 0x00000000}, {'B', 0xFF008080}, {'G', 0xFF008000}, {'b', 0xFF0000FF},
                   {'c', 0xFF00C0C0}, {'g', 0xFFCCFFCC}, {'h', 0xFFC0C0C0}, {'k', 0xFF000000},
                   {'o', 0xFFFFCC99}, {'r', 0xFFFF0000}, {'w', 0xFFFFFFFF}};
    for (int y = 0; y < 32; ++y) {
        const std::string row = uchet_icon_xpm[12 + y];
        for (int x = 0; x < 32; ++x) {
            SCOPED_TRACE(::testing::Message() << x << "," << y);
            std::uint32_t argb = 1;
            for (const auto& colour : colours) {
                if (colour.key == row[static_cast<std::size_t>(x)]) argb = colour.bgra;
            }
            ASSERT_NE(argb, 1u);
            const std::size_t at = 62 + static_cast<std::size_t>((31 - y) * 32 + x) * 4;
            EXPECT_EQ(little(ico, at, 4), argb);
            const auto mask =
                static_cast<unsigned char>(ico[62 + 4096 + static_cast<std::size_t>((31 - y) * 4 + x / 8)]);
            EXPECT_EQ((mask >> (7 - x % 8)) & 1, argb == 0 ? 1 : 0);
        }
    }
}

TEST(AccessLog, TheTargetWithoutTheTokenEscapedAndBounded) {
    const std::string token = "Tok3n-secret-0123";
    const std::string hidden = "\xE2\x80\xA6";
    const struct {
        std::string target;
        std::string logged;
    } cases[] = {
        {"/metrics", "/metrics"},
        {"/api/v1/board?from=20:00&to=08:00", "/api/v1/board?from=20:00&to=08:00"},
        {"/?token=secret-0123456789abcdef", "/?" + hidden},
        {"/?from=20:00&token=secret&to=08:00", "/?from=20:00&" + hidden + "&to=08:00"},
        {"/?to%6Ben=secret&tok%65n=secret2&x=1", "/?" + hidden + "&" + hidden + "&x=1"},
        {"/?token", "/?" + hidden},
        {"/?tokens=1", "/?tokens=1"},
        // The name in any case, escaped (twice too), with the '=' escaped, after a ';'.
        {"/?TOKEN=" + token, "/?" + hidden},
        {"/?Token=" + token + "&x=1", "/?" + hidden + "&x=1"},
        {"/?%54OKEN=" + token, "/?" + hidden},
        {"/?%2554oken=abc", "/?" + hidden},
        {"/?token%3D" + token, "/?" + hidden},
        {"/?x=1;token=" + token, "/?x=1;" + hidden},
        {"/metrics;token=abc", "/metrics;" + hidden},
        {"/?+token+=abc", "/?" + hidden},
        // The token itself anywhere: another parameter's value, escaped, a path segment.
        {"/?from=" + token, "/?" + hidden},
        {"/?from=%54ok3n-secret-0123", "/?" + hidden},
        {"/" + token + "/board", "/" + hidden + "/board"},
        {"/api/" + token, "/api/" + hidden},
        {"/?note=x" + token + "y&to=08:00", "/?" + hidden + "&to=08:00"},
        // A part of it is not it.
        {"/?a=Tok3n-sec&b=ret-0123", "/?a=Tok3n-sec&b=ret-0123"},
        {"/a\"b\\c\x01\x7f\xd0\x9f", "/a\\x22b\\x5cc\\x01\\x7f\\xd0\\x9f"},
        {"/" + std::string(600, 'a'), "/" + std::string(web::kMaxLoggedTargetBytes - 1, 'a') + "..."},
        {"/" + std::string(600, 'a') + "?token=" + token,
         "/" + std::string(web::kMaxLoggedTargetBytes - 1, 'a') + "..."},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(web::loggedTarget(c.target, token), c.logged) << c.target;
        EXPECT_EQ(web::loggedTarget(c.target, token).find(token), std::string::npos) << c.target;
    }
    // A token holding the separators: whatever is left that still reads it, the whole target goes.
    EXPECT_EQ(web::loggedTarget("/a/b&c;d-0123456789?x=1", "a/b&c;d-0123456789"), hidden);
    EXPECT_EQ(web::loggedTarget("/?x=a%2Fb%26c;d-0123456789", "a/b&c;d-0123456789"), hidden);
}

TEST(AccessLog, AnAddressRateLetsABurstThroughThenItsRate) {
    using namespace std::chrono_literals;
    web::AddressRate rate(5, 20, 3);
    const auto start = web::AddressRate::Clock::time_point{} + 1h;
    int taken = 0;
    for (int i = 0; i < 100; ++i) taken += rate.take("10.0.0.1", start) ? 1 : 0;
    EXPECT_EQ(taken, 20);
    EXPECT_TRUE(rate.take("10.0.0.2", start)) << "another address has its own";
    EXPECT_FALSE(rate.take("10.0.0.1", start + 100ms));
    EXPECT_TRUE(rate.take("10.0.0.1", start + 200ms)) << "one more each fifth of a second";
    EXPECT_FALSE(rate.take("10.0.0.1", start + 210ms));
    // Bounded: a fourth address drops the full ones (10.0.0.2 after its wait), not the busy.
    EXPECT_TRUE(rate.take("10.0.0.3", start + 10s));
    EXPECT_TRUE(rate.take("10.0.0.4", start + 10s));
    taken = 0;
    for (int i = 0; i < 30; ++i) taken += rate.take("10.0.0.4", start + 10s) ? 1 : 0;
    EXPECT_EQ(taken, 19);
}

TEST(AccessLog, OneLineWithLocalTimeAndOffset) {
    const struct {
        int offsetMinutes;
        const char* time;
    } zones[] = {{0, "2026-12-24T18:05:03.125+00:00"},
                 {180, "2026-12-24T21:05:03.125+03:00"},
                 {-330, "2026-12-24T12:35:03.125-05:30"}};
    // 2026-12-24 18:05:03.125 UTC
    const auto at = std::chrono::system_clock::time_point(std::chrono::milliseconds(1798135503125LL));
    for (const auto& zone : zones) {
        uchet_test::FakeEnv env({{2026, 1, 1}, {0, 0, 0, 0}}, zone.offsetMinutes);
        const web::AccessRecord record{"127.0.0.1", "GET", "/metrics?token=x",
                                       200,         5120,  std::chrono::microseconds(412)};
        EXPECT_EQ(web::accessLogLine(record, env, at),
                  std::string(zone.time) + " 127.0.0.1 GET \"/metrics?\xE2\x80\xA6\" 200 5120 0.412\n");
    }
    uchet_test::FakeEnv env;
    const web::AccessRecord unread{"::1", "-", "-", 400, 31, std::chrono::microseconds(12345678)};
    EXPECT_TRUE(web::accessLogLine(unread, env, at).ends_with(" ::1 - \"-\" 400 31 12345.678\n"));
}

TEST(AccessLog, AppendsToARegularFileOnlyAndNeverThroughALink) {
    uchet_test::FakeEnv env;
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("uchet-access-log-" + std::to_string(getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::filesystem::path file = dir / "access.log";
    {
        std::ofstream(file) << "kept\n";
        web::AccessLog log(env, file.string());
        log.write({"127.0.0.1", "GET", "/", 200, 10, std::chrono::microseconds(5)});
        log.write({"127.0.0.1", "HEAD", "/metrics", 200, 0, std::chrono::microseconds(5)});
    }
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "kept");
    EXPECT_TRUE(lines[2].ends_with(" 127.0.0.1 HEAD \"/metrics\" 200 0 0.005")) << lines[2];

    const std::filesystem::path created = dir / "new.log";
    { const web::AccessLog log(env, created.string()); }
    EXPECT_EQ(std::filesystem::status(created).permissions() & std::filesystem::perms::others_all,
              std::filesystem::perms::none);

    std::filesystem::create_symlink(file, dir / "link.log");
    ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0600), 0);
    for (const std::filesystem::path& refused : {dir / "link.log", dir / "fifo", dir, dir / "missing" / "x.log"}) {
        EXPECT_THROW(web::AccessLog(env, refused.string()), std::runtime_error) << refused;
    }
    std::filesystem::remove_all(dir);
}

struct LogDirectory {
    LogDirectory() : path(std::filesystem::temp_directory_path() / ("uchet-access-log-" + std::to_string(getpid()))) {
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
    }
    ~LogDirectory() { std::filesystem::remove_all(path); }
    std::filesystem::path path;
};

std::vector<std::string> fileLines(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

std::string fileText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// A full disk, as the process's file size limit gives it: a write cut short, then refused.
TEST(AccessLog, AFailedWriteIsCountedSaidOnceAndLeavesNoHalfLine) {
    uchet_test::FakeEnv env;
    const LogDirectory dir;
    const std::filesystem::path file = dir.path / "access.log";
    std::vector<std::string> journal;
    web::AccessLog log(env, file.string(), {}, [&](const std::string& line) { journal.push_back(line); });
    const web::AccessRecord record{"127.0.0.1", "GET", "/api/v1/board", 200, 10, std::chrono::microseconds(5)};
    log.write(record);
    const std::uintmax_t oneLine = std::filesystem::file_size(file);

    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit full = saved;
    full.rlim_cur = static_cast<rlim_t>(oneLine + oneLine / 2);  // room for half of the next line
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &full), 0);
    log.write(record);
    log.write(record);
    log.write(record);
    EXPECT_EQ(log.counts().writeErrors, 3u);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &saved), 0);
    std::signal(SIGXFSZ, previous);
    EXPECT_EQ(fileText(file).size(), oneLine) << "the cut line is taken back";

    log.write(record);  // room again
    const std::vector<std::string> lines = fileLines(file);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].substr(29), lines[1].substr(29)) << "two whole lines";
    EXPECT_EQ(log.counts().writeErrors, 3u);
    ASSERT_EQ(journal.size(), 2u);
    EXPECT_TRUE(journal[0].starts_with("<4>uchet-web: ")) << journal[0];
    EXPECT_TRUE(has(journal[0], "cannot write to '" + file.string() + "': File too large")) << journal[0];
    EXPECT_TRUE(has(journal[0], "uchet_access_log_write_errors_total")) << journal[0];
    EXPECT_TRUE(journal[1].starts_with("<6>uchet-web: ")) << journal[1];
    EXPECT_TRUE(has(journal[1], "is written again, after 3 lost lines")) << journal[1];
}

TEST(AccessLog, UnauthorizedLinesOfOneAddressAreBoundedCountedAndSaid) {
    const LogDirectory dir;
    const std::filesystem::path file = dir.path / "access.log";
    std::vector<std::string> journal;
    uchet_test::FakeEnv env;
    web::AccessLog log(env, file.string(), {}, [&](const std::string& line) { journal.push_back(line); });
    const web::AccessRecord refused{"192.0.2.7", "GET", "/metrics", 401, 40, std::chrono::microseconds(5)};
    for (int i = 0; i < 500; ++i) log.write(refused);  // all at one instant
    log.write({"192.0.2.8", "GET", "/metrics", 401, 40, std::chrono::microseconds(5)});
    log.write({"192.0.2.7", "GET", "/metrics", 200, 40, std::chrono::microseconds(5)});
    std::vector<std::string> lines = fileLines(file);
    ASSERT_EQ(lines.size(), 22u) << "the burst of 20, the other address's and the 200";
    EXPECT_TRUE(has(lines.back(), " 192.0.2.7 GET \"/metrics\" 200 ")) << "its other answers are all written";
    EXPECT_TRUE(has(lines[lines.size() - 2], " 192.0.2.8 GET \"/metrics\" 401 ")) << "another address has its own";
    EXPECT_EQ(log.counts().unauthorizedLeftOut, 480u);
    ASSERT_EQ(journal.size(), 1u);
    EXPECT_TRUE(journal[0].starts_with("<4>uchet-web: ")) << journal[0];
    EXPECT_TRUE(has(journal[0], "401 answers to 192.0.2.7 come faster than 5 a second")) << journal[0];

    // A minute with none left out ends it, said once; within the minute it goes on.
    env.advance(std::chrono::seconds(59));
    log.write({"192.0.2.9", "GET", "/", 200, 40, std::chrono::microseconds(5)});
    EXPECT_EQ(journal.size(), 1u) << "59 s after the last left out line";
    env.advance(std::chrono::seconds(2));
    log.write(refused);
    ASSERT_EQ(journal.size(), 2u);
    EXPECT_TRUE(journal[1].starts_with("<6>uchet-web: ")) << journal[1];
    EXPECT_TRUE(has(journal[1], "480 lines of 401 answers were left out; all are written again")) << journal[1];
    lines = fileLines(file);
    EXPECT_EQ(lines.size(), 24u);
    EXPECT_TRUE(has(lines.back(), " 192.0.2.7 GET \"/metrics\" 401 ")) << "its rate filled again";
}

TEST(AccessLog, AReopenFollowsTheNameAndTheTokenNeverReachesTheFile) {
    uchet_test::FakeEnv env;
    const LogDirectory dir;
    const std::filesystem::path file = dir.path / "access.log";
    const std::string token = "Tok3n-secret-0123";
    web::AccessLog log(env, file.string(), token);
    log.write({"127.0.0.1", "GET", "/?token=" + token, 200, 10, std::chrono::microseconds(5)});
    std::filesystem::rename(file, dir.path / "access.log.1");  // logrotate
    log.write({"127.0.0.1", "GET", "/one", 200, 10, std::chrono::microseconds(5)});
    log.reopen();
    log.write({"127.0.0.1", "GET", "/two", 200, 10, std::chrono::microseconds(5)});
    const std::vector<std::string> rotated = fileLines(dir.path / "access.log.1");
    ASSERT_EQ(rotated.size(), 2u);
    EXPECT_TRUE(has(rotated[0], "\"/?\xE2\x80\xA6\"")) << rotated[0];
    EXPECT_TRUE(has(rotated[1], "\"/one\""));
    const std::vector<std::string> current = fileLines(file);
    ASSERT_EQ(current.size(), 1u);
    EXPECT_TRUE(has(current[0], "\"/two\""));
    EXPECT_EQ(std::filesystem::status(file).permissions() & std::filesystem::perms::others_all,
              std::filesystem::perms::none);
}

}  // namespace
