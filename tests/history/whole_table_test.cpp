// A yearly table is taken for a statement only when it was read whole and stayed the same, or
// only grew as the live logger grows it; cut tables and tables rewritten under the read are
// refused, and the pass still reads what a cut table holds.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string_view>

#include "core/path_text.h"
#include "dbf/error.h"
#include "dbf/read_only_file.h"
#include "fixture_tables.h"
#include "history/history.h"
#include "history/whole_table.h"
#include "run_program.h"

namespace {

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

// Over the file in place, as cp does: truncated, then written from the start.
void copyOver(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

std::uint32_t headerLength(const std::string& table) {
    return static_cast<unsigned char>(table[8]) | (static_cast<unsigned>(static_cast<unsigned char>(table[9])) << 8);
}

struct Reads {
    int reads = 0;
    std::string error;  // empty when the table was taken
};

// Reads the table's records with ReadWholeTable, doing `during(n)` to the file inside the n-th read.
Reads readWith(const std::filesystem::path& path, const std::function<void(int)>& during) {
    Reads result;
    std::vector<std::string> records;
    try {
        history::readWholeTable(
            path,
            [&](const dbf::TableFile& file) {
                ++result.reads;
                records.emplace_back(std::size_t{file.recordCount()} * file.recordLength(), '\0');
                file.readRecords(0, file.recordCount(), records.back().data());
                during(result.reads);
            },
            [&] { return records.size() >= 2 && records.back() == records[records.size() - 2]; });
    } catch (const dbf::Error& e) {
        result.error = e.what();
    }
    return result;
}

// A table as it would be long after it was written.
void writtenLongAgo(const std::filesystem::path& path) {
    std::filesystem::last_write_time(path, std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
}

TEST(WholeTable, ChangesUnderTheReadAreReadAgainOrRefused) {
    fixture::TempDir dir("whole-table");
    const auto path = dir / "41272026.dbf";
    fixture::writeLineTable(path, minutes(200, "12"));
    const std::string first = bytes(path);
    fixture::writeLineTable(path, minutes(200, "34"));  // same size and header, other figures
    const std::string other = bytes(path);
    fixture::writeLineTable(path, minutes(201, "12"));
    const std::string grown = bytes(path);
    ASSERT_EQ(first.size(), other.size());
    ASSERT_EQ(first.substr(0, headerLength(first)), other.substr(0, headerLength(other)));
    const std::string changed = "Table changed while it was read.\nFile: " + uchet::utf8Of(path) +
                                "\nIt changed again while it was read once more (rewritten in place?); nothing was "
                                "taken from it";
    struct Case {
        const char* what;
        std::function<void(int)> during;
        int reads;
        std::string error;
    };
    const Case cases[] = {
        {"left alone", [](int) {}, 1, ""},
        // The records read once more from the same open file agree.
        {"the live logger appends a record", [&](int) { copyOver(path, grown); }, 2, ""},
        // Copied over with a table of the same size and header: its times show it, and the
        // table is opened once more (and read twice there, having been written just before).
        {"copied over once",
         [&](int n) {
             if (n == 1) copyOver(path, other);
         },
         3, ""},
        {"copied over at every read", [&](int n) { copyOver(path, n % 2 ? other : first); }, 2, changed},
        {"replaced under its name",
         [&](int n) {
             if (n > 1) return;
             std::ofstream(dir / "new.dbf", std::ios::binary) << other;
             std::filesystem::rename(dir / "new.dbf", path);
         },
         3, ""},
        {"replaced under its name at every read",
         [&](int n) {
             std::ofstream(dir / "new.dbf", std::ios::binary) << (n % 2 ? other : first);
             std::filesystem::rename(dir / "new.dbf", path);
         },
         2, changed},
        // The count raised as by an append, but the records read are others: read once more,
        // and refused as it is rewritten again (a file rewritten over and over between two
        // versions could give two reads of one open that agree by chance).
        {"rewritten with a record more at every read",
         [&](int) { copyOver(path, grown.substr(0, 40) + other.substr(40) + grown.substr(other.size())); }, 3, changed},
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
        copyOver(path, first);
        writtenLongAgo(path);
        const Reads reads = readWith(path, c.during);
        EXPECT_EQ(reads.reads, c.reads);
        EXPECT_EQ(reads.error, c.error);
    }
    // Just written, the table is read twice: a write within the tick of the open leaves no trace
    // in its times.
    copyOver(path, first);
    EXPECT_EQ(readWith(path, [](int) {}).reads, 2);

    // A damaged record stands: in a quiet table at once, in the live table growing under the
    // read once the read once more finds it too.
    for (const bool growing : {false, true}) {
        SCOPED_TRACE(growing ? "growing" : "quiet");
        copyOver(path, first);
        writtenLongAgo(path);
        const std::string damage = "TableUchet: Field 'COUNT' holds 'x', which is not a number";
        int reads = 0;
        std::string error;
        try {
            history::readWholeTable(
                path,
                [&](const dbf::TableFile&) {
                    ++reads;
                    if (growing) copyOver(path, grown);
                    throw dbf::Error(damage);
                },
                [] { return true; });
        } catch (const dbf::Error& e) {
            error = e.what();
        }
        EXPECT_EQ(error, damage);
        EXPECT_EQ(reads, growing ? 2 : 1);
    }
}

// The pass reads the whole records a cut table holds; the history refuses it, naming the file,
// the header's count and the records present, in uchet-report as in the library.
TEST(WholeTable, ATableCutShortIsRefused) {
    fixture::TempDir dir("whole-table-cut");
    fixture::writeVolums(dir / "Volum.dbf", {{"11", "0.5"}});
    fixture::writeTarifs(dir / "Tarif.DBF", {});
    fixture::writeLineTable(dir / "47052026.dbf", minutes(30, "5"));
    const auto path = dir / "41272026.dbf";
    fixture::writeLineTable(path, minutes(700, "12"));
    const std::string whole = bytes(path);
    const std::size_t recordLength = (whole.size() - 1 - headerLength(whole)) / 700;
    // 400 whole records and a piece of the next: a copy that stopped.
    copyOver(path, whole.substr(0, headerLength(whole) + 400 * recordLength + 3));
    const std::string refusal = "Table file holds fewer records than its header counts.\nFile: " + uchet::utf8Of(path) +
                                "\nByte 4: the header counts 700 records; the file holds 400 whole records";

    const auto pass = test_support::runProgram(UCHET_PASS_BINARY, {"--data", uchet::utf8Of(dir.path()), "--now",
                                                                   "2026-06-15 20:30:59.999"});
    EXPECT_EQ(pass.status, 0) << pass.err;
    EXPECT_NE(pass.out.find("\nLabelAll\t4800\n"), std::string::npos) << pass.out;  // 400 records of 12 packs
    try {
        history::readHistory(dir.path(), {}, {kDay, kDay, {}});
        ADD_FAILURE() << "no error";
    } catch (const std::exception& e) {
        EXPECT_EQ(e.what(), refusal);
    }
    const auto report =
        test_support::runProgram(UCHET_REPORT_BINARY, {"--data", uchet::utf8Of(dir.path()), "--from-date", "2026-06-15",
                                                       "--to-date", "2026-06-15"});
    EXPECT_EQ(report.status, 1);
    EXPECT_EQ(report.out, "");
    EXPECT_EQ(report.err, refusal + "\n");
}

}  // namespace
