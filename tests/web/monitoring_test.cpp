// What monitoring reads from uchet-web besides the figures: the quiet-line and window series,
// the per-line pass status, the process series and the /proc readings behind them, the
// favicon, and the access log's lines and file.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "web/access_log.h"
#include "web/favicon.h"
#include "web/metrics_text.h"
#include "web/process_figures.h"
#include "sample_state.h"
#include "board/uchet_icon.xpm"

namespace {

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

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
        {"mid-shift, ПЭТ-12 quiet", engine::PassStatus::Ok, true, {LineQuietness{true, 6}, LineQuietness{false, 0}},
         std::nullopt, true,
         {"uchet_line_quiet{line=\"ПЭТ-12\"} 1\n", "uchet_line_quiet{line=\"Линия 1\"} 0\n",
          "uchet_line_last_record_age_seconds{line=\"ПЭТ-12\"} 360\n",
          "uchet_line_last_record_age_seconds{line=\"Линия 1\"} 0\n", "uchet_shift_window_open 1\n",
          "uchet_line_pass_success{line=\"ПЭТ-12\"} 1\n", "uchet_line_pass_success{line=\"Линия 1\"} 1\n"},
         {}},
        {"window closed", engine::PassStatus::Ok, false, {std::nullopt, std::nullopt}, std::nullopt, true,
         {"uchet_line_quiet{line=\"ПЭТ-12\"} 0\n", "uchet_line_quiet{line=\"Линия 1\"} 0\n",
          "uchet_shift_window_open 0\n"},
         {"uchet_line_last_record_age_seconds{"}},
        {"daily pause", engine::PassStatus::DailyPause, false, {std::nullopt, std::nullopt}, std::nullopt, false,
         {"uchet_shift_window_open 0\n", "uchet_line_quiet{line=\"Линия 1\"} 0\n",
          "uchet_line_pass_success{line=\"Линия 1\"} 1\n"},
         {"uchet_line_last_record_age_seconds{"}},
        {"window texts the board does not judge", engine::PassStatus::Ok, std::nullopt, {std::nullopt, std::nullopt},
         std::nullopt, true, {"uchet_line_pass_success{line=\"ПЭТ-12\"} 1\n"},
         {"uchet_shift_window_open", "uchet_line_quiet{", "uchet_line_last_record_age_seconds{"}},
        {"failed in Линия 1's table", engine::PassStatus::Failed, true, {std::nullopt, std::nullopt}, 1, false,
         {"uchet_line_pass_success{line=\"ПЭТ-12\"} 1\n", "uchet_line_pass_success{line=\"Линия 1\"} 0\n",
          "uchet_line_quiet{line=\"Линия 1\"} 0\n", "uchet_pass_success 0\n"},
         {}},
        {"failed before the lines", engine::PassStatus::Failed, true, {std::nullopt, std::nullopt}, std::nullopt, false,
         {"uchet_pass_success 0\n"}, {"uchet_line_pass_success{"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        web::PassSnapshot pass = web_test::SamplePass(c.status);
        if (c.status == engine::PassStatus::Failed && c.failedLine != 1) pass.lines[0].figures.reset();
        if (!c.lineOneShown) pass.lines[1].figures.reset();
        pass.windowOpen = c.windowOpen;
        pass.quietness = c.quietness;
        pass.failedLine = c.failedLine;
        const auto state = web::NextState(nullptr, pass, 60000);
        const std::string text = web::MetricsText(state.get(), "1.2.3");
        for (const std::string& part : c.present) EXPECT_TRUE(Has(text, part)) << part << "\n" << text;
        for (const std::string& part : c.absent) EXPECT_FALSE(Has(text, part)) << part << "\n" << text;
        // The page's banner names the same lines.
        const bool quiet = !c.quietness.empty() && c.quietness[0] && c.quietness[0]->quiet;
        EXPECT_EQ(Has(state->boardJson, "{\"line\":\"ПЭТ-12\",\"last_record\":{\"date\":\"15.06.2026\",\"time\":\"11:59\"},"
                                        "\"stale\":true}"),
                  quiet);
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
    const std::string text = web::MetricsText(nullptr, "1.2.3", process);
    for (const char* part : {"# TYPE process_cpu_seconds_total counter\nprocess_cpu_seconds_total 1.5\n",
                             "# TYPE process_open_fds gauge\nprocess_open_fds 9\n", "process_max_fds 1024\n",
                             "process_virtual_memory_bytes 123456789\n", "process_resident_memory_bytes 5505024\n",
                             "process_start_time_seconds 1781510000.25\n"}) {
        EXPECT_TRUE(Has(text, part)) << part;
    }
    web::ProcessFigures unreadable;
    unreadable.openFds = 3;
    const std::string partial = web::MetricsText(nullptr, "1.2.3", unreadable);
    EXPECT_TRUE(Has(partial, "process_open_fds 3\n"));
    EXPECT_FALSE(Has(partial, "process_cpu_seconds_total")) << "no series for a figure not read";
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
        for (int i = 4; i <= 52; ++i) fields.push_back(std::to_string(static_cast<std::int64_t>(random() % 2000) - 1000));
        fields[13] = std::to_string(utime);
        fields[14] = std::to_string(stime);
        fields[21] = std::to_string(start);
        fields[22] = std::to_string(vsize);
        fields[23] = std::to_string(rss);
        std::string line;
        for (const std::string& field : fields) line += (line.empty() ? "" : " ") + field;
        line += "\n";
        const std::optional<web::ProcStat> stat = web::ParseProcStat(line);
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
        EXPECT_FALSE(web::ParseProcStat(bad)) << bad;
    }
    EXPECT_EQ(web::ParseBootTime("cpu  1 2 3\nintr 5\nbtime 1781500000\nprocesses 9\n"), 1781500000u);
    EXPECT_FALSE(web::ParseBootTime("cpu  1 2 3\nbtime x\n"));
    EXPECT_FALSE(web::ParseBootTime("cpu  1 2 3\n"));
    // And this process's own, as /metrics reads it.
    const web::ProcessFigures own = web::ReadProcessFigures();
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

std::uint32_t Little(const std::string& bytes, std::size_t at, int size) {
    std::uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i) value = value << 8 | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
    return value;
}

TEST(Favicon, TheBoardsIconPixelForPixel) {
    const std::string& ico = web::FaviconIco();
    ASSERT_EQ(ico.size(), 6u + 16 + 40 + 32 * 32 * 4 + 32 * 4);
    EXPECT_EQ(Little(ico, 0, 2), 0u);
    EXPECT_EQ(Little(ico, 2, 2), 1u);
    EXPECT_EQ(Little(ico, 4, 2), 1u);
    EXPECT_EQ(Little(ico, 6, 1), 32u);
    EXPECT_EQ(Little(ico, 14, 4), ico.size() - 22);
    EXPECT_EQ(Little(ico, 18, 4), 22u);
    EXPECT_EQ(Little(ico, 26, 4), 32u);
    EXPECT_EQ(Little(ico, 30, 4), 64u);
    EXPECT_EQ(Little(ico, 36, 2), 32u);
    // The colours of the XPM's key characters, written out here.
    const struct { char key; std::uint32_t bgra; } colours[] = {
        {'.', 0x00000000}, {'B', 0xFF008080}, {'G', 0xFF008000}, {'b', 0xFF0000FF}, {'c', 0xFF00C0C0},
        {'g', 0xFFCCFFCC}, {'h', 0xFFC0C0C0}, {'k', 0xFF000000}, {'o', 0xFFFFCC99}, {'r', 0xFFFF0000},
        {'w', 0xFFFFFFFF}};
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
            EXPECT_EQ(Little(ico, at, 4), argb);
            const auto mask = static_cast<unsigned char>(ico[62 + 4096 + static_cast<std::size_t>((31 - y) * 4 + x / 8)]);
            EXPECT_EQ((mask >> (7 - x % 8)) & 1, argb == 0 ? 1 : 0);
        }
    }
}

TEST(AccessLog, TheTargetWithoutTheTokenEscapedAndBounded) {
    const struct { std::string target; std::string logged; } cases[] = {
        {"/metrics", "/metrics"},
        {"/api/v1/board?from=20:00&to=08:00", "/api/v1/board?from=20:00&to=08:00"},
        {"/?token=secret-0123456789abcdef", "/"},
        {"/?from=20:00&token=secret&to=08:00", "/?from=20:00&to=08:00"},
        {"/?to%6Ben=secret&tok%65n=secret2&x=1", "/?x=1"},
        {"/?token", "/"},
        {"/?tokens=1", "/?tokens=1"},
        {"/a\"b\\c\x01\x7f\xd0\x9f", "/a\\x22b\\x5cc\\x01\\x7f\\xd0\\x9f"},
        {"/" + std::string(600, 'a'), "/" + std::string(web::kMaxLoggedTargetBytes - 1, 'a') + "..."},
    };
    for (const auto& c : cases) EXPECT_EQ(web::LoggedTarget(c.target), c.logged) << c.target;
}

TEST(AccessLog, OneLineWithLocalTimeAndOffset) {
    const std::string saved = std::getenv("TZ") ? std::getenv("TZ") : "";
    const bool hadZone = std::getenv("TZ") != nullptr;
    const struct { const char* zone; const char* time; } zones[] = {
        {"UTC0", "2026-12-24T18:05:03.125+00:00"}, {"MSK-3", "2026-12-24T21:05:03.125+03:00"},
        {"XYZ+5:30", "2026-12-24T12:35:03.125-05:30"}};
    // 2026-12-24 18:05:03.125 UTC
    const auto at = std::chrono::system_clock::time_point(std::chrono::milliseconds(1798135503125LL));
    for (const auto& zone : zones) {
        setenv("TZ", zone.zone, 1);
        tzset();
        const web::AccessRecord record{"127.0.0.1", "GET", "/metrics?token=x", 200, 5120, std::chrono::microseconds(412)};
        EXPECT_EQ(web::AccessLogLine(record, at), std::string(zone.time) + " 127.0.0.1 GET \"/metrics\" 200 5120 0.412\n");
    }
    if (hadZone) setenv("TZ", saved.c_str(), 1); else unsetenv("TZ");
    tzset();
    const web::AccessRecord unread{"::1", "-", "-", 400, 31, std::chrono::microseconds(12345678)};
    EXPECT_TRUE(web::AccessLogLine(unread, at).ends_with(" ::1 - \"-\" 400 31 12345.678\n"));
}

TEST(AccessLog, AppendsToARegularFileOnlyAndNeverThroughALink) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                      ("uchet-access-log-" + std::to_string(getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::filesystem::path file = dir / "access.log";
    {
        std::ofstream(file) << "kept\n";
        const web::AccessLog log(file.string());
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
    { const web::AccessLog log(created.string()); }
    EXPECT_EQ(std::filesystem::status(created).permissions() & std::filesystem::perms::others_all,
              std::filesystem::perms::none);

    std::filesystem::create_symlink(file, dir / "link.log");
    ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0600), 0);
    for (const std::filesystem::path& refused : {dir / "link.log", dir / "fifo", dir, dir / "missing" / "x.log"}) {
        EXPECT_THROW(web::AccessLog(refused.string()), std::runtime_error) << refused;
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
