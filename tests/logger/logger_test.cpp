// The simulated logger: what it writes must look to the board exactly like a real logger's
// tables, and it must never damage what is already there.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <clocale>
#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>

#include "logger/existing_table.h"
#include "logger/line_table_writer.h"
#include "logger/reference_tables.h"
#include "logger/simulation.h"
#include "logger_options.h"
#include "process_locale.h"
#include "stats/bottling_lines.h"

namespace fs = std::filesystem;
using namespace logger;

namespace {

// Both texts are kept as they lie in the table, blanks included. The date is YYYYMMDD and the time
// is HH:MM with leading zeros, so comparing them as strings also compares them in time, which the
// tests below rely on.
struct Row {
    std::string date, time;
    int kod = 0, count = 0;
};

// Binary mode keeps every byte, so sizes and offsets can be checked. A file that cannot be opened
// gives an empty string, not an error.
std::string slurp(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

// Reads n bytes, at most four, as a little-endian number, starting from the highest byte: 68 01
// (hex) with n = 2 gives 0x0168 = 360. Without the cast to unsigned char, a byte from 0x80 up
// would be sign-extended on platforms where char is signed and spoil the higher bits.
std::uint32_t le(const std::string& b, std::size_t at, int n) {
    std::uint32_t v = 0;
    for (int i = n - 1; i >= 0; --i) v = v << 8 | static_cast<unsigned char>(b[at + i]);
    return v;
}

// Reads a line table as the logger lays it out; checks the header against the file's size.
std::vector<Row> readLineTable(const fs::path& p) {
    const std::string b = slurp(p);
    const std::uint32_t count = le(b, 4, 4), headerLength = le(b, 8, 2), recordLength = le(b, 10, 2);
    // The one byte beyond header and records is the end-of-file mark checked next. These are
    // EXPECTs because gtest's ASSERT macros return without a value and so do not compile in a
    // function that returns one.
    EXPECT_EQ(b.size(), headerLength + std::size_t{count} * recordLength + 1) << p;
    EXPECT_EQ(b.back(), '\x1A');
    std::vector<Row> rows;
    for (std::uint32_t i = 0; i < count; ++i) {
        // Byte 0 of a record is its deletion flag, so DATE starts at 1, TIME at 9, KOD at 14 and
        // COUNT at 18. The offsets are fixed here and must follow any change of the logger's field
        // widths. std::stoi skips the leading blanks of a right-aligned number but throws on a
        // field that is all blank.
        const std::string r = b.substr(headerLength + i * recordLength, recordLength);
        rows.push_back({r.substr(1, 8), r.substr(9, 5), std::stoi(r.substr(14, 4)), std::stoi(r.substr(18, 5))});
    }
    return rows;
}

// Minutes are numbered in one unbroken run across days, so 23:59 and the next day's 00:00 differ
// by one and a plain loop can cross midnight or New Year.
MinuteIndex at(int y, int mo, int d, int h, int mi) {
    return uchet::CalendarDate{y, mo, d}.dayNumber() * kMinutesPerDay + h * 60 + mi;
}

// The range excludes its end: 08:00 to 09:00 writes 60 records, the last at 08:59. Calling it
// again on the same directory plays a restarted logger, since a new Simulation has to go on from
// the tables it finds. The fixed default seed keeps runs repeatable.
void backfill(const fs::path& dir, MinuteIndex from, MinuteIndex to, std::uint64_t seed = 7) {
    fs::create_directories(dir);
    Simulation sim(dir, seed);
    writeDemoReferenceTables(dir, dateOf(from));
    for (MinuteIndex m = from; m < to; ++m) sim.writeMinute(m);
}

class LoggerTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("uchet-logger-test-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    fs::path dir_;
};

TEST_F(LoggerTest, TwoDaysLookLikeRealProduction) {
    backfill(dir_, at(2026, 6, 15, 0, 0), at(2026, 6, 17, 0, 0));
    for (const auto& line : plantLines()) {
        const auto rows = readLineTable(dir_ / (line.tablePrefix + "2026.dbf"));
        ASSERT_EQ(rows.size(), 2u * kMinutesPerDay) << "one record per minute";
        EXPECT_EQ(rows.front().date + rows.front().time, "2026061500:00");
        EXPECT_EQ(rows.back().date + rows.back().time, "2026061623:59");

        long packs = 0;
        int working = 0, idleInShift = 0, changeover = 0, nightPacks = 0;
        std::set<int> products;
        for (const auto& r : rows) {
            const bool inShift = r.time >= "08:30" && r.time <= "20:00";
            if (r.kod == kChangeoverCode)
                ++changeover;
            else
                products.insert(r.kod);
            if (r.count > 0 && r.kod != kChangeoverCode) {
                packs += r.count;
                ++working;
            }
            if (r.count == 0 && r.kod != kChangeoverCode && inShift) ++idleInShift;
            if (r.time < "07:00" || r.time > "21:30") nightPacks += r.count;
        }
        const double perMinute = static_cast<double>(packs) / working;
        EXPECT_GT(perMinute, line.nominalRate * 0.8) << line.caption;
        EXPECT_LT(perMinute, line.nominalRate * 1.05) << line.caption;
        EXPECT_GT(working, 2 * 9 * 60) << "most of two day shifts is production";
        EXPECT_GT(idleInShift, 20) << "stops during the shift";
        EXPECT_GT(changeover, 10) << "at least one product change in two days";
        EXPECT_GE(products.size(), 2u);
        EXPECT_EQ(nightPacks, 0) << "the line stands at night";
    }
}

// A line the board has and the simulation has no products for (a third line added to the
// lines' table, or an empty list) is refused by name, not simulated from past the product table.
TEST(LoggerLines, EveryLineOfTheBoardHasProductsAndOneWithoutIsRefused) {
    ASSERT_EQ(plantLines().size(), stats::kLineCount);
    for (const auto& line : plantLines()) EXPECT_FALSE(line.products.empty()) << line.caption;

    const auto& board = stats::lineSpecs();
    stats::LineSpec third = board[1];
    third.LineCaption = "Линия 2";
    third.TablePrefix = "4800";
    const std::vector<stats::LineSpec> threeLines = {board[0], board[1], third};
    const std::vector<std::vector<Product>> twoLists = {{{11, 1.0}}, {{21, 1.0}}};
    const struct {
        std::vector<stats::LineSpec> lines;
        std::vector<std::vector<Product>> products;
        const char* refused;  // the line named, or nullptr
    } cases[] = {
        {{board.begin(), board.end()}, twoLists, nullptr},
        {threeLines, twoLists, "Линия 2 (tables 4800YYYY.dbf)"},
        {threeLines, {{{11, 1.0}}, {}, {{31, 1.0}}}, "Линия 1 (tables 4705YYYY.dbf)"},
    };
    for (const auto& c : cases) {
        if (!c.refused) {
            EXPECT_EQ(lineProfiles(c.lines, c.products).size(), c.lines.size());
            continue;
        }
        try {
            lineProfiles(c.lines, c.products);
            ADD_FAILURE() << "no refusal for " << c.refused;
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(std::string("no products for the line ") + c.refused),
                      std::string::npos)
                << e.what();
        }
    }
}

TEST_F(LoggerTest, SameSeedSameFilesOtherSeedOtherFiles) {
    const fs::path a = dir_ / "a", b = dir_ / "b", c = dir_ / "c";
    backfill(a, at(2026, 3, 1, 6, 0), at(2026, 3, 1, 18, 0), 42);
    backfill(b, at(2026, 3, 1, 6, 0), at(2026, 3, 1, 18, 0), 42);
    backfill(c, at(2026, 3, 1, 6, 0), at(2026, 3, 1, 18, 0), 43);
    for (const char* name : {"41272026.dbf", "47052026.dbf", "Volum.dbf", "Tarif.DBF"})
        EXPECT_EQ(slurp(a / name), slurp(b / name)) << name;
    // Without this check a simulation that ignored its seed would pass the comparisons above.
    EXPECT_NE(slurp(a / "41272026.dbf"), slurp(c / "41272026.dbf"));
}

// The demo tables' decimals ("9.000", "1.35") and every field the logger writes or reads back
// when it appends must not follow the C library's locale, whatever a future caller sets.
TEST_F(LoggerTest, SameFilesUnderEveryLocale) {
    const auto write = [](const fs::path& dir) {
        backfill(dir, at(2026, 3, 1, 6, 0), at(2026, 3, 1, 12, 0), 42);
        backfill(dir, at(2026, 3, 1, 12, 0), at(2026, 3, 1, 18, 0), 42);  // appends to what is there
    };
    write(dir_ / "C");
    EXPECT_NE(slurp(dir_ / "C" / "Volum.dbf").find("   9.000"), std::string::npos);
    EXPECT_NE(slurp(dir_ / "C" / "Tarif.DBF").find("      1.35"), std::string::npos);
    struct Case {
        int category;
        const char* name;
    };
    std::vector<Case> cases;
    for (const char* name : test_support::kCommaLocales) cases.push_back({LC_ALL, name});
    cases.push_back({LC_NUMERIC, "ru_RU.UTF-8"});
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        const fs::path dir = dir_ / std::to_string(i);
        {
            const test_support::ProcessLocale locale(cases[i].category, cases[i].name);
            ASSERT_TRUE(locale.active()) << cases[i].name << " is not installed (scripts/test generates it)";
            write(dir);
        }
        for (const char* name : {"41272026.dbf", "47052026.dbf", "Volum.dbf", "Tarif.DBF"})
            EXPECT_EQ(slurp(dir / name), slurp(dir_ / "C" / name)) << name;
    }
}

TEST_F(LoggerTest, RestartAppendsOnlyNewMinutesAndKeepsOldBytes) {
    backfill(dir_, at(2026, 5, 4, 8, 0), at(2026, 5, 4, 12, 0));
    const std::string before = slurp(dir_ / "41272026.dbf");
    // Overlapping history: the minutes already there are not written again.
    backfill(dir_, at(2026, 5, 4, 10, 0), at(2026, 5, 4, 14, 0));
    const std::string after = slurp(dir_ / "41272026.dbf");
    const auto rows = readLineTable(dir_ / "41272026.dbf");
    // The first run leaves 240 records, 08:00 to 11:59. Of the second run's 240 minutes the first
    // 120 are already there, so only 12:00 to 13:59 is added: 360 in all. The strictly rising
    // times then rule out a repeated minute; comparing times alone is enough because all lie on
    // one day.
    ASSERT_EQ(rows.size(), 6u * 60);
    for (std::size_t i = 1; i < rows.size(); ++i) ASSERT_LT(rows[i - 1].time, rows[i].time);
    // Only the header's date and count bytes, and the end-of-file mark, change.
    const std::size_t recordsEnd = before.size() - 1;
    // Bytes 1 to 7 hold the date of the last update and the record count, so they are skipped.
    // From byte 8 on, the lengths, the field descriptors and all old records must be identical, up
    // to but not including the old end-of-file mark.
    EXPECT_EQ(before.substr(0, 1), after.substr(0, 1));
    EXPECT_EQ(before.substr(8, recordsEnd - 8), after.substr(8, recordsEnd - 8));
}

TEST_F(LoggerTest, TurnOfTheYearStartsTheNewYearsFile) {
    backfill(dir_, at(2026, 12, 31, 23, 50), at(2027, 1, 1, 0, 10));
    const auto old = readLineTable(dir_ / "47052026.dbf");
    const auto fresh = readLineTable(dir_ / "47052027.dbf");
    ASSERT_EQ(old.size(), 10u);
    ASSERT_EQ(fresh.size(), 10u);
    EXPECT_EQ(old.back().date + old.back().time, "2026123123:59");
    EXPECT_EQ(fresh.front().date + fresh.front().time, "2027010100:00");
}

TEST_F(LoggerTest, LeavesForeignAndDamagedTablesAlone) {
    backfill(dir_, at(2026, 5, 4, 8, 0), at(2026, 5, 4, 9, 0));
    const fs::path table = dir_ / "41272026.dbf";
    std::string bytes = slurp(table);

    // Cut in the middle of the last record.
    std::ofstream(table, std::ios::binary | std::ios::trunc)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size() - 12));
    EXPECT_THROW(LineTableWriter(dir_, plantLines()[0]).prepareYear(2026), std::runtime_error);

    // Another program's table with other fields under the same name.
    std::string foreign = bytes;
    foreign[32 + 32 * 2] = 'X';  // KOD renamed
    std::ofstream(table, std::ios::binary | std::ios::trunc)
        .write(foreign.data(), static_cast<std::streamsize>(foreign.size()));
    try {
        LineTableWriter(dir_, plantLines()[0]).prepareYear(2026);
        FAIL() << "a foreign table was accepted";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("41272026.dbf"), std::string::npos) << e.what();
    }
    EXPECT_EQ(slurp(table), foreign) << "nothing written to a table the logger refused";

    // A FIFO under the table's name is refused at once: neither read nor waited for.
    fs::remove(table);
    ASSERT_EQ(::mkfifo(table.c_str(), 0600), 0);
    try {
        LineTableWriter(dir_, plantLines()[0]).prepareYear(2026);
        FAIL() << "a FIFO was taken for a table";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("It is not a regular file (it is a FIFO)."), std::string::npos)
            << e.what();
    }
    EXPECT_TRUE(fs::is_fifo(table));
}

// The minute a restarted logger goes on after is read from its table's last record, as the board
// reads DATE and TIME: a day that is not real or a time that is not HH:MM within the day stops it.
TEST_F(LoggerTest, GoesOnAfterTheLastRecordsMinuteOnlyWhenItIsARealOne) {
    struct Case {
        std::string date, time;
        std::optional<MinuteIndex> minute;  // nullopt: refused
    };
    const Case cases[] = {
        {"20260504", "08:59", at(2026, 5, 4, 8, 59)},
        {"20261231", "23:59", at(2026, 12, 31, 23, 59)},
        {"20260504", "00:00", at(2026, 5, 4, 0, 0)},
        {"20260504", "24:00", std::nullopt},
        {"20260504", "08:60", std::nullopt},
        {"20260504", "-1:30", std::nullopt},
        {"20260504", "+8:30", std::nullopt},
        {"20260504", "8:30 ", std::nullopt},
        {"20260230", "08:00", std::nullopt},
        {"2026-5-4", "08:00", std::nullopt},
        {"", "08:00", std::nullopt},
    };
    const fs::path table = dir_ / "41272026.dbf";
    for (const auto& c : cases) {
        SCOPED_TRACE("'" + c.date + "' '" + c.time + "'");
        dbfwrite::writeFile(table,
                            dbfwrite::encodeTable(lineTableFields(), {{{"20260504", "08:00", "3", "20", "1", ""}},
                                                                      {{c.date, c.time, "3", "20", "1", ""}}}));
        if (c.minute) {
            EXPECT_EQ(LineTableWriter::lastMinuteOf(table), c.minute);
        } else {
            EXPECT_THROW(LineTableWriter::lastMinuteOf(table), std::runtime_error);
        }
    }
}

TEST_F(LoggerTest, AppendsToATableWhoseNameDiffersInLetterCase) {
    backfill(dir_, at(2026, 5, 4, 8, 0), at(2026, 5, 4, 9, 0));
    fs::rename(dir_ / "41272026.dbf", dir_ / "41272026.DBF");
    fs::rename(dir_ / "Volum.dbf", dir_ / "VOLUM.DBF");
    backfill(dir_, at(2026, 5, 4, 9, 0), at(2026, 5, 4, 10, 0));
    // These two checks need a file system that tells letter case apart. They show that the second
    // run made no new table beside the renamed one; the 120 records below show that its 60 minutes
    // went into the old one.
    EXPECT_FALSE(fs::exists(dir_ / "41272026.dbf"));
    EXPECT_FALSE(fs::exists(dir_ / "Volum.dbf"));
    EXPECT_EQ(readLineTable(dir_ / "41272026.DBF").size(), 120u);
}

TEST_F(LoggerTest, DemoTariffsHaveStartDatesABlankOneAndOneInTheFuture) {
    const uchet::CalendarDate around{2026, 12, 21};
    writeDemoReferenceTables(dir_, around);
    const std::string b = slurp(dir_ / "Tarif.DBF");
    const std::uint32_t count = le(b, 4, 4), headerLength = le(b, 8, 2), recordLength = le(b, 10, 2);
    int blank = 0, future = 0, past = 0;
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::string begdat = b.substr(headerLength + i * recordLength + 1, 8);
        if (begdat == "        ")
            ++blank;
        else if (begdat > "20261228")
            ++future;
        else
            ++past;
    }
    EXPECT_EQ(blank, 1);
    EXPECT_EQ(future, 1);
    EXPECT_GE(past, 5);
    // Present tables are kept as they are.
    dbfwrite::writeFile(dir_ / "Tarif.DBF", "mine");
    EXPECT_TRUE(writeDemoReferenceTables(dir_, around).empty());
    EXPECT_EQ(slurp(dir_ / "Tarif.DBF"), "mine");
}

TEST(LoggerOptions, ReadsInstantsAndModes) {
    const uchet::LocalDateTime now{{2026, 12, 22}, {13, 5, 30, 0}};
    // The seconds are dropped: 13:05:30 becomes minute 13:05. A day given without a time means its
    // midnight.
    EXPECT_EQ(parseInstant("now", now), at(2026, 12, 22, 13, 5));
    EXPECT_EQ(parseInstant("yesterday", now), at(2026, 12, 21, 0, 0));
    EXPECT_EQ(parseInstant("2026-02-28 07:30", now), at(2026, 2, 28, 7, 30));
    EXPECT_EQ(parseInstant("2026-02-28", now), at(2026, 2, 28, 0, 0));

    const auto o = parseOptions({"--data", "/d", "--from", "yesterday", "--fast", "600", "--seed", "9"}, now);
    EXPECT_EQ(o.pace, Pace::Fast);
    EXPECT_EQ(o.minutesPerSecond, 600);
    EXPECT_EQ(o.seed, 9u);
    EXPECT_EQ(parseOptions({"--data", "/d", "--follow"}, now).pace, Pace::RealTime);
    EXPECT_TRUE(parseOptions({"--help"}, now).help);
}

TEST(LoggerOptions, RejectsWhatItCannotActOn) {
    const uchet::LocalDateTime now{{2026, 12, 22}, {13, 5, 30, 0}};
    // Besides missing values and unknown options, these cover a day and a time that do not exist,
    // signs inside a time, and a seed of -1, which must not wrap round to a huge unsigned number.
    // The last ones are options that clash or lack their partner: --follow with --fast or --to,
    // --to without --from, and an end before the start.
    const std::vector<std::vector<std::string>> bad = {
        {},
        {"--data"},
        {"--data", "/d", "--frobnicate"},
        {"--data", "/d", "--from", "2026-02-30 10:00"},
        {"--data", "/d", "--from", "2026-02-28 24:00"},
        {"--data", "/d", "--from", "2026-02-28 -1:30"},
        {"--data", "/d", "--from", "2026-02-28 07:-5"},
        {"--data", "/d", "--from", "22.12.2026"},
        {"--data", "/d", "--fast", "0"},
        {"--data", "/d", "--fast", "ten"},
        {"--data", "/d", "--seed", "-1"},
        {"--data", "/d", "--follow", "--fast", "10"},
        {"--data", "/d", "--follow", "--to", "now"},
        {"--data", "/d", "--to", "now"},
        {"--data", "/d", "--from", "today", "--to", "yesterday"},
    };
    for (const auto& args : bad) {
        std::string joined;
        for (const auto& a : args) joined += a + " ";
        EXPECT_THROW(parseOptions(args, now), UsageError) << joined;
    }
}

}  // namespace

namespace {

// The status is the program's exit code, or -1 if it did not exit normally, for instance when a
// signal ended it.
struct RunResult {
    int status;
    std::string stderrText;
};

RunResult runLogger(const std::string& args) {
    const fs::path err = fs::temp_directory_path() / ("uchet-logger-test-stderr-" + std::to_string(::getpid()));
    const std::string command =
        std::string("'") + UCHET_LOGGER_PATH + "' " + args + " >/dev/null 2>'" + err.string() + "'";
    const int raw = std::system(command.c_str());
    RunResult r{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, slurp(err)};
    fs::remove(err);
    return r;
}

TEST(LoggerProgram, BadArgumentsExitTwoWithOneLineAndHelpExitsZero) {
    for (const char* args : {"", "--data", "--data /tmp/x --fast fast", "--data /tmp/x --from 31.12.2026"}) {
        const RunResult r = runLogger(args);
        EXPECT_EQ(r.status, 2) << args;
        EXPECT_EQ(std::count(r.stderrText.begin(), r.stderrText.end(), '\n'), 1) << args << ": " << r.stderrText;
        // rfind with start position 0 can match only at the very beginning, so this tests for the
        // prefix.
        EXPECT_EQ(r.stderrText.rfind("uchet-logger: ", 0), 0u) << r.stderrText;
    }
    EXPECT_EQ(runLogger("--help").status, 0);
}

// A directory holding a line table the logger did not make (of any year, in any letter case) is
// refused before anything is written there: no demo reference table, no other line's table.
TEST_F(LoggerTest, ProgramRefusesAForeignTableAndWritesNothing) {
    // The second name belongs to the other line, to a year outside the requested hour, and has an
    // upper-case extension; the program must refuse it although this run would not write to that
    // year's table.
    for (const char* foreign : {"41272026.dbf", "47052025.DBF"}) {
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        dbfwrite::writeFile(dir_ / foreign, "not a table");
        const RunResult r =
            runLogger("--data '" + dir_.string() + "' --from '2026-05-04 08:00' --to '2026-05-04 09:00' --quiet");
        EXPECT_EQ(r.status, 1) << foreign;
        EXPECT_NE(r.stderrText.find(foreign), std::string::npos) << r.stderrText;
        EXPECT_EQ(std::count(r.stderrText.begin(), r.stderrText.end(), '\n'), 1) << r.stderrText;
        std::vector<std::string> left;
        for (const auto& entry : fs::directory_iterator(dir_)) left.push_back(entry.path().filename().string());
        // Comparing the whole listing catches any extra file, whatever its name.
        EXPECT_EQ(left, std::vector<std::string>{foreign});
        EXPECT_EQ(slurp(dir_ / foreign), "not a table");
    }
    // Not a directory at all: refused, and left as it is.
    const fs::path file = dir_ / "plain";
    dbfwrite::writeFile(file, "x");
    EXPECT_EQ(runLogger("--data '" + file.string() + "' --from today --quiet").status, 1);
    EXPECT_EQ(slurp(file), "x");
}

}  // namespace

namespace {

std::vector<std::string> summaryLines(const std::string& stderrText) {
    std::vector<std::string> lines;
    std::istringstream in(stderrText);
    for (std::string line; std::getline(in, line);)
        if (line.starts_with("uchet-logger: appended ")) lines.push_back(line);
    return lines;
}

// A run over the turn of the year fills two tables per line: the summary gives each its own
// line with what went into it, and a run that finds everything written says 0 for the current
// tables.
TEST_F(LoggerTest, SummaryNamesEveryTableWrittenWithItsOwnCount) {
    const std::string run = "--data '" + dir_.string() + "' --from '2026-12-31 23:45' --to '2027-01-01 00:10'";
    const auto line = [this](int records, const char* table) {
        return "uchet-logger: appended " + std::to_string(records) + " records to " + (dir_ / table).string();
    };
    RunResult r = runLogger(run);
    ASSERT_EQ(r.status, 0) << r.stderrText;
    EXPECT_EQ(summaryLines(r.stderrText),
              (std::vector<std::string>{line(15, "41272026.dbf"), line(10, "41272027.dbf"), line(15, "47052026.dbf"),
                                        line(10, "47052027.dbf")}))
        << r.stderrText;
    EXPECT_EQ(readLineTable(dir_ / "41272026.dbf").size(), 15u);
    EXPECT_EQ(readLineTable(dir_ / "47052027.dbf").size(), 10u);

    r = runLogger(run);
    ASSERT_EQ(r.status, 0) << r.stderrText;
    EXPECT_EQ(summaryLines(r.stderrText), (std::vector<std::string>{line(0, "41272027.dbf"), line(0, "47052027.dbf")}))
        << r.stderrText;
}

}  // namespace
