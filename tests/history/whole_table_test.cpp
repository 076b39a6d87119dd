// A yearly table is taken for a statement only when it was read whole and stayed the same, or
// only grew as the live logger grows it; cut tables, tables counting fewer records than they
// hold and tables rewritten under the read are refused, and the pass still reads what a cut
// table holds. Every wait runs on the fake clock: no case depends on how busy the machine is.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <iostream>
#include <iterator>
#include <random>
#include <utility>
#include <string_view>

#include "core/path_text.h"
#include "dbf/error.h"
#include "fake_env.h"
#include "dbf/read_only_file.h"
#include "fixture_tables.h"
#include "history/history.h"
#include "history/whole_table.h"
#include "run_program.h"

namespace {

using std::chrono::milliseconds;
using std::chrono::nanoseconds;
using uchet::CalendarDate;

const CalendarDate kDay{2026, 6, 15};

std::vector<fixture::Minute> minutes(int count, const std::string& packs) {
    std::vector<fixture::Minute> minutes;
    for (int i = 0; i < count; ++i)
        minutes.push_back({kDay,
                           (i < 600 ? "1" : "2") + std::to_string(i / 60 % 10) + ":" + (i % 60 < 10 ? "0" : "") +
                               std::to_string(i % 60),
                           "11", packs});
    return minutes;
}

std::string bytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

using fixture::justWritten;

// Over the file in place, as cp does: truncated, then written from the start.
void copyOver(const std::filesystem::path& path, const std::string& bytes) {
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << bytes;
    }
    justWritten(path);
}

// Bytes written over the file's own from `at` on, as an in-place copy writes one chunk.
void writeAt(const std::filesystem::path& path, std::size_t at, const std::string& bytes) {
    {
        std::fstream out(path, std::ios::binary | std::ios::in | std::ios::out);
        out.seekp(static_cast<std::streamoff>(at));
        out << bytes;
    }
    justWritten(path);
}

std::uint32_t headerLength(const std::string& table) {
    return static_cast<unsigned char>(table[8]) | (static_cast<unsigned>(static_cast<unsigned char>(table[9])) << 8);
}

// The table with its header's record count set to `count`.
std::string counting(std::string table, std::uint32_t count) {
    for (int i = 0; i < 4; ++i) table[4 + i] = static_cast<char>(count >> (8 * i) & 0xFF);
    return table;
}

// The fake clock, with something done to the table at each of its sleeps (a copy going on while
// the reader waits).
class SleepingEnv final : public uchet::Env {
public:
    std::function<void()> onSleep = [] {};
    uchet_test::FakeEnv fake;

    WallTime wallNow() override { return fake.wallNow(); }
    uchet::LocalDateTime localAt(WallTime instant) override { return fake.localAt(instant); }
    WallTime instantAt(const uchet::LocalDateTime& local) override { return fake.instantAt(local); }
    int utcOffsetMinutesAt(WallTime instant) override { return fake.utcOffsetMinutesAt(instant); }
    SteadyTime steadyNow() override { return fake.steadyNow(); }
    void sleepFor(nanoseconds duration) override {
        fake.sleepFor(duration);
        onSleep();
    }
};

struct Reads {
    int reads = 0;
    std::string error;    // empty when the table was taken
    std::string records;  // the records taken
    nanoseconds slept{0};
};

// Reads the table's records with readWholeTable, doing `during(n)` to the file inside the n-th read.
Reads readWith(const std::filesystem::path& path, const std::function<void(int)>& during, SleepingEnv& env) {
    Reads result;
    std::vector<std::string> records;
    const nanoseconds sleptBefore = env.fake.slept();
    try {
        history::readWholeTable(
            path,
            [&](const dbf::TableFile& file) {
                ++result.reads;
                records.emplace_back(std::size_t{file.recordCount()} * file.recordLength(), '\0');
                file.readRecords(0, file.recordCount(), records.back().data());
                during(result.reads);
            },
            [&] { return records.size() >= 2 && records.back() == records[records.size() - 2]; }, env);
        result.records = records.back();
    } catch (const dbf::Error& e) {
        result.error = e.what();
    }
    result.slept = env.fake.slept() - sleptBefore;
    return result;
}

Reads readWith(const std::filesystem::path& path, const std::function<void(int)>& during) {
    SleepingEnv env;
    return readWith(path, during, env);
}

std::string changedMessage(const std::filesystem::path& path) {
    return "Table changed while it was read.\nFile: " + uchet::utf8Of(path) +
           "\nIt changed again while it was read once more (rewritten in place?); nothing was taken from it";
}

struct Tables {
    std::string first, other, grown;
};

Tables makeTables(const fixture::TempDir& dir) {
    const auto scratch = dir / "scratch.dbf";
    Tables t;
    fixture::writeLineTable(scratch, minutes(200, "12"));
    t.first = bytes(scratch);
    fixture::writeLineTable(scratch, minutes(200, "34"));  // same size and header, other figures
    t.other = bytes(scratch);
    fixture::writeLineTable(scratch, minutes(201, "12"));
    t.grown = bytes(scratch);
    return t;
}

std::string recordsOf(const std::string& table, std::uint32_t count) {
    const std::uint32_t length = static_cast<std::uint32_t>((table.size() - 1 - headerLength(table)) / count);
    return table.substr(headerLength(table), std::size_t{count} * length);
}

TEST(WholeTable, ChangesUnderTheReadAreReadAgainOrRefused) {
    fixture::TempDir dir("whole-table");
    const auto path = dir / "41272026.dbf";
    const Tables t = makeTables(dir);
    ASSERT_EQ(t.first.size(), t.other.size());
    ASSERT_EQ(t.first.substr(0, headerLength(t.first)), t.other.substr(0, headerLength(t.other)));
    const std::string firstRecords = recordsOf(t.first, 200), otherRecords = recordsOf(t.other, 200);
    const std::string changed = changedMessage(path);
    const auto replace = [&](const std::string& content) {
        std::ofstream(dir / "new.dbf", std::ios::binary) << content;
        std::filesystem::rename(dir / "new.dbf", path);
    };
    // The live logger, written as fast as it goes: at each read it has written a record it has
    // not counted yet, and counts it while the reader waits.
    std::vector<std::string> logged;
    for (int extra = 0; extra <= 6; ++extra) {
        fixture::writeLineTable(dir / "scratch.dbf", minutes(200 + extra, "12"));
        logged.push_back(bytes(dir / "scratch.dbf"));
    }
    const std::string grownRecords = recordsOf(logged.back(), 206);
    int counted = 0;
    struct Case {
        const char* what;
        bool longAlone;  // the table's times say it was left alone long before the read
        std::function<void(int)> during;
        int reads;
        std::string error;
        const std::string* records;  // the records taken
        bool waitsForQuiet;
        std::function<void()> onSleep = [] {};
    };
    const Case cases[] = {
        {"left alone", true, [](int) {}, 1, "", &firstRecords, false},
        // Written just before: it may be a copy pausing between two writes. Taken once it
        // stayed quiet, read again then.
        {"just written", false, [](int) {}, 2, "", &firstRecords, true},
        // The records read once more from the same open file agree.
        {"the live logger appends a record", true, [&](int) { copyOver(path, t.grown); }, 2, "", &firstRecords, false},
        {"the live logger appends while the table was just written", false, [&](int) { copyOver(path, t.grown); }, 2,
         "", &firstRecords, false},
        // Seen between writing a record and counting it, the table is opened again after a
        // back-off, for as long as it only grows; once the logger stops, taken when quiet.
        {"the live logger seen between writing a record and counting it, at every read", true,
         [&](int n) {
             if (n <= 6) copyOver(path, counting(logged[n], 200 + n - 1));
         },
         8, "", &grownRecords, true,
         [&] {
             if (counted < 6) copyOver(path, logged[++counted]);
         }},
        // Copied over with a table of the same size and header: its times show it; opened once
        // more, watched until quiet and read twice there.
        {"copied over once", true,
         [&](int n) {
             if (n == 1) copyOver(path, t.other);
         },
         3, "", &otherRecords, true},
        {"copied over at every read", true, [&](int n) { copyOver(path, n % 2 ? t.other : t.first); }, -1, changed,
         nullptr, false},
        {"replaced under its name", true,
         [&](int n) {
             if (n == 1) replace(t.other);
         },
         3, "", &otherRecords, true},
        {"replaced under its name at every read", true, [&](int n) { replace(n % 2 ? t.other : t.first); }, -1, changed,
         nullptr, false},
        // The count raised as by an append, but the records read are others: opened again,
        // and refused as it is rewritten at every read (a file rewritten over and over between
        // two versions could give two reads of one open that agree by chance).
        {"rewritten with a record more at every read", true,
         [&](int) { copyOver(path, t.grown.substr(0, 40) + t.other.substr(40) + t.grown.substr(t.other.size())); }, -1,
         changed, nullptr, false},
    };
    // Windows (Wine, and Windows without POSIX renames) refuses a rename over a file that is
    // open, even one opened sharing delete: there a table is never replaced under a read.
    const bool renamesOverOpenFiles = [&] {
        std::ofstream(dir / "probe-a", std::ios::binary) << "a";
        std::ofstream(dir / "probe-b", std::ios::binary) << "b";
        const dbf::ReadOnlyFile held = dbf::ReadOnlyFile::open(dir / "probe-b");
        std::error_code refused;
        std::filesystem::rename(dir / "probe-a", dir / "probe-b", refused);
        return !refused;
    }();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (!renamesOverOpenFiles && std::string_view(c.what).starts_with("replaced under its name")) {
            std::cout << "[ not here ] " << c.what << ": this platform renames nothing over an open file\n";
            continue;
        }
        copyOver(path, t.first);
        if (c.longAlone) fixture::leftAlone(path);
        SleepingEnv env;
        env.onSleep = c.onSleep;
        const Reads reads = readWith(path, c.during, env);
        if (c.reads > 0) {
            EXPECT_EQ(reads.reads, c.reads);
        }
        EXPECT_EQ(reads.error, c.error);
        if (c.records) {
            EXPECT_TRUE(reads.records == *c.records);
        }
        // Every attempt together within the bound; a table left alone and the live logger's
        // appends take no wait for quiet.
        EXPECT_LE(reads.slept, history::kAllAttempts);
        if (c.waitsForQuiet) {
            EXPECT_GT(reads.slept, history::kQuietTable - milliseconds(100));
        }
        if (!c.waitsForQuiet && c.error.empty()) {
            EXPECT_LT(reads.slept, history::kQuietTable);
        }
    }

    // A damaged record stands: in a quiet table at once, in the live table growing under the
    // read once the read once more finds it too.
    for (const bool growing : {false, true}) {
        SCOPED_TRACE(growing ? "growing" : "quiet");
        copyOver(path, t.first);
        fixture::leftAlone(path);
        const std::string damage = "TableUchet: Field 'COUNT' holds 'x', which is not a number";
        int reads = 0;
        std::string error;
        SleepingEnv env;
        try {
            history::readWholeTable(
                path,
                [&](const dbf::TableFile&) {
                    ++reads;
                    if (growing) copyOver(path, t.grown);
                    throw dbf::Error(damage);
                },
                [] { return true; }, env);
        } catch (const dbf::Error& e) {
            error = e.what();
        }
        EXPECT_EQ(error, damage);
        EXPECT_EQ(reads, growing ? 2 : 1);
    }
}

// A copy over the table in place that pauses between its chunks (rsync --inplace --bwlimit, a
// slow share): whatever the chunks, the pauses shorter than the wait for quiet and the moment the
// read starts, every read taken holds the records of one table or the other, never a mix. The
// copy goes on while the reader sleeps on the fake clock, so the schedule is exact.
TEST(WholeTable, APausingCopyInPlaceNeverGivesAMix) {
    fixture::TempDir dir("whole-table-copy");
    const auto path = dir / "41272026.dbf";
    const Tables t = makeTables(dir);
    const std::string firstRecords = recordsOf(t.first, 200), otherRecords = recordsOf(t.other, 200);
    std::mt19937 random(35);
    int taken[2] = {0, 0}, refused = 0;
    for (int run = 0; run < 300; ++run) {
        SCOPED_TRACE(run);
        const bool toOther = run % 2 == 0;
        const std::string& from = toOther ? t.first : t.other;
        const std::string& to = toOther ? t.other : t.first;
        copyOver(path, from);
        if (run % 3 == 0) fixture::leftAlone(path);  // a table long alone before the copy began
        const std::size_t chunk = std::uniform_int_distribution<std::size_t>(64, to.size() / 2)(random);
        const milliseconds pause(std::uniform_int_distribution<int>(10, 1900)(random));
        // The chunks already written before the read starts, and whether the first lands in it.
        std::size_t written = std::uniform_int_distribution<std::size_t>(0, to.size() / chunk)(random) * chunk;
        if (written > 0) writeAt(path, 0, to.substr(0, written));
        SleepingEnv env;
        auto next = env.fake.steadyNow() + pause;
        env.onSleep = [&] {
            while (written < to.size() && env.fake.steadyNow() >= next) {
                writeAt(path, written, to.substr(written, chunk));
                written += chunk;
                next += pause;
            }
        };
        const bool writeDuringFirstRead = run % 5 == 0;
        const Reads reads = readWith(
            path,
            [&](int n) {
                if (n == 1 && writeDuringFirstRead && written < to.size()) {
                    writeAt(path, written, to.substr(written, chunk));
                    written += chunk;
                }
            },
            env);
        EXPECT_LE(reads.slept, history::kAllAttempts);
        if (!reads.error.empty()) {
            EXPECT_EQ(reads.error, changedMessage(path));
            ++refused;
        } else if (reads.records == firstRecords || reads.records == otherRecords) {
            ++taken[reads.records == otherRecords];
        } else {
            ADD_FAILURE() << "a mix of the two tables was taken (chunk " << chunk << ", pause " << pause.count()
                          << " ms)";
        }
    }
    // Both outcomes happen: the copy is caught before it starts writing again, and finished.
    EXPECT_GT(taken[0], 0);
    EXPECT_GT(taken[1], 0);
    RecordProperty("refused", refused);
}

// The pass reads the whole records a cut table holds; the history refuses it, naming the file,
// the header's count and the records present, in uchet-report as in the library. A table holding
// more records than its header counts is refused the same way, except for the one record the
// live logger writes before it counts it.
TEST(WholeTable, ATableWhoseCountIsWrongIsRefused) {
    fixture::TempDir dir("whole-table-cut");
    fixture::writeVolums(dir / "Volum.dbf", {{"11", "0.5"}});
    fixture::writeTarifs(dir / "Tarif.DBF", {});
    fixture::writeLineTable(dir / "47052026.dbf", minutes(30, "5"));
    const auto path = dir / "41272026.dbf";
    fixture::writeLineTable(path, minutes(1700, "12"));
    const std::string whole = bytes(path);
    const std::size_t recordLength = (whole.size() - 1 - headerLength(whole)) / 1700;
    const auto refusal = [&](const std::string& what, int counted, int held) {
        return "Table file holds " + what + " records than its header counts.\nFile: " + uchet::utf8Of(path) +
               "\nByte 4: the header counts " + std::to_string(counted) + " records; the file holds " +
               std::to_string(held) + " whole records";
    };
    struct Case {
        const char* what;
        std::string table;
        std::string error;
        std::string passPackets;  // LabelAll of uchet-pass, which reads the records counted
    };
    const Case cases[] = {
        // 400 whole records and a piece of the next: a copy that stopped.
        {"cut short", counting(whole.substr(0, headerLength(whole) + 400 * recordLength + 3), 1700),
         refusal("fewer", 1700, 400), "4800"},
        {"a count 1,000 low", counting(whole, 700), refusal("more", 700, 1700), "7572"},
        {"a count 2 low", counting(whole, 1698), refusal("more", 1698, 1700), "7944"},
        // A logger that stopped between writing a record and counting it: still so when read
        // again after a back-off.
        {"a count 1 low, left so", counting(whole, 1699), refusal("more", 1699, 1700), "7944"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        copyOver(path, c.table);
        fixture::leftAlone(path);
        const auto pass = test_support::runProgram(UCHET_PASS_BINARY, {"--data", uchet::utf8Of(dir.path()), "--now",
                                                                       "2026-06-15 20:30:59.999"});
        EXPECT_EQ(pass.status, 0) << pass.err;
        EXPECT_NE(pass.out.find("\nLabelAll\t" + c.passPackets + "\n"), std::string::npos) << pass.out;
        EXPECT_EQ(readWith(path, [](int) {}).error, c.error);
        try {
            history::readHistory(dir.path(), {}, {kDay, kDay, {}});
            ADD_FAILURE() << "no error";
        } catch (const std::exception& e) {
            EXPECT_EQ(e.what(), c.error);
        }
        const auto report =
            test_support::runProgram(UCHET_REPORT_BINARY, {"--data", uchet::utf8Of(dir.path()), "--from-date",
                                                           "2026-06-15", "--to-date", "2026-06-15"});
        EXPECT_EQ(report.status, 1);
        EXPECT_EQ(report.out, "");
        EXPECT_EQ(report.err, c.error + "\n");
    }
    // The logger counts its record while the reader waits: taken, as the count says.
    copyOver(path, counting(whole, 1699));
    fixture::leftAlone(path);
    SleepingEnv env;
    bool countedNow = false;
    env.onSleep = [&] {
        if (!std::exchange(countedNow, true)) writeAt(path, 0, whole.substr(0, 8));
    };
    const Reads reads = readWith(
        path, [](int) {}, env);
    EXPECT_EQ(reads.error, "");
    EXPECT_TRUE(reads.records == recordsOf(whole, 1700));
}

}  // namespace
