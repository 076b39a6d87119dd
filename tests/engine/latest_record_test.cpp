// The latest record a line's table holds now, read from its end: what the service names as the
// line's latest record once a logger that stopped in the window runs again after it.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "dbf/table_file.h"
#include "engine/latest_record.h"
#include "engine/pass_engine.h"
#include "engine/quiet_lines.h"
#include "fixture_tables.h"
#include "pass_results.h"
#include "pass_support.h"

namespace {

using stats_test::at;

// A line table's bytes, its header counting `counted` records when given (a logger that wrote a
// record and has not raised the count yet), cut `cut` bytes short.
std::string lineTable(const std::vector<dbfwrite::Record>& records, std::optional<std::uint32_t> counted = {},
                      std::size_t cut = 0) {
    std::string bytes = dbfwrite::encodeTable(fixture::lineFields(), records);
    if (counted)
        for (int i = 0; i < 4; ++i) bytes[4 + i] = static_cast<char>((*counted >> (8 * i)) & 0xFF);
    bytes.resize(bytes.size() - cut);
    return bytes;
}

TEST(LastTableRecord, TheLastWholeCountedRecordWithADateAndATime) {
    const auto record = [](const char* date, const char* time, bool deleted = false) {
        return fixture::lineRecord(date, time, "3", "10", deleted);
    };
    const dbfwrite::Record earlier = record("20261224", "21:58");
    const dbfwrite::Record last = record("20261224", "21:59");
    const std::size_t recordBytes = 1 + 8 + 5 + 5 + 6;
    std::vector<dbfwrite::Record> many(20, record("2026x224", "21:59"));  // more damaged than looked at
    many.front() = earlier;
    const struct {
        const char* what;
        std::string bytes;
        std::optional<std::string> expected;  // the TIME of the record found, on 24.12.2026
    } cases[] = {
        {"the last record", lineTable({earlier, last}), "21:59"},
        {"in file order, not the latest time", lineTable({last, earlier}), "21:58"},
        {"a deleted last record", lineTable({earlier, record("20261224", "21:59", true)}), "21:58"},
        {"a date that is no date", lineTable({earlier, record("20261324", "21:59")}), "21:58"},
        {"a blank date", lineTable({earlier, record("", "21:59")}), "21:58"},
        {"a TIME that is no time", lineTable({earlier, record("20261224", "21:5x")}), "21:58"},
        {"a blank TIME", lineTable({earlier, record("20261224", "")}), "21:58"},
        {"a record not counted yet", lineTable({earlier, last}, 1), "21:58"},
        {"a record cut short", lineTable({earlier, last}, std::nullopt, recordBytes / 2 + 1), "21:58"},
        {"no record", lineTable({}), std::nullopt},
        {"none counted", lineTable({earlier}, 0), std::nullopt},
        {"only damaged records at the end", lineTable(many), std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const dbf::TableFile file("41272026.dbf", c.bytes);
        const std::optional<stats::LastRecord> found = engine::lastTableRecord(file);
        ASSERT_EQ(found.has_value(), c.expected.has_value());
        if (!found) continue;
        EXPECT_EQ(found->date, (uchet::CalendarDate{2026, 12, 24}));
        EXPECT_EQ(found->timeText, *c.expected);
    }
    const std::string withoutTime =
        dbfwrite::encodeTable({{"DATE", 'D', 8, 0}, {"KOD", 'N', 5, 0}}, {{{"20261224", "3"}, false}});
    EXPECT_FALSE(engine::lastTableRecord(dbf::TableFile("41272026.dbf", withoutTime)));
}

// ПЭТ-12's logger stopped at 14:00 inside the window 08:00–20:30 and runs again from 21:00: the
// pass at 21:30 counts the window's records only, the table's end names 21:29.
TEST(LatestRecord, TheTablesWhenItIsAfterTheWindowsLatest) {
    const uchet::CalendarDate day{2026, 12, 24};
    fixture::TempDir dir("latest-record");
    fixture::writeVolums(dir / "Volum.dbf", {{"7", "1.5"}});
    fixture::writeTarifs(dir / "Tarif.DBF", {{"", "7", "2.5"}});
    fixture::writeLineTable(dir / "41272026.dbf", {{day, "13:59", "7", "5"},
                                                   {day, "14:00", "7", "5"},
                                                   {day, "21:00", "7", "5"},
                                                   {day, "21:29", "7", "5"}});
    // Линия 1's last record in the file is not its latest: the window's stays the latest known.
    fixture::writeLineTable(dir / "47052026.dbf", {{day, "14:05", "7", "5"}, {day, "14:01", "7", "5"}});
    uchet::FixedClock clock(at(2026, 12, 24, 21, 30));
    engine::PassEngine passEngine(clock, {dir.path(), std::vector<std::filesystem::path>{}});
    ASSERT_TRUE(passEngine.loadReferenceLists().ok);
    passEngine.setWindowTexts("08:00", "20:30");
    stats_test::RecordingSink sink;
    engine::PassResult result = passEngine.runPass(sink);
    ASSERT_EQ(result.status, engine::PassStatus::Ok) << result.message;

    ASSERT_TRUE(result.lines[0]->last);
    EXPECT_EQ(result.lines[0]->last->timeText, "14:00") << "the window's figures as they were";
    EXPECT_EQ(result.lines[0]->totals.Packs, 10);
    ASSERT_TRUE(engine::latestRecord(result, 0));
    EXPECT_EQ(engine::latestRecord(result, 0)->timeText, "21:29");
    EXPECT_EQ(engine::latestRecord(result, 0)->date, day);
    ASSERT_TRUE(result.tableLast[1]);
    EXPECT_EQ(result.tableLast[1]->timeText, "14:01");
    EXPECT_EQ(engine::latestRecord(result, 1)->timeText, "14:05");

    // A window without a record of its own names the table's latest; a line the pass did not
    // show has none.
    result.lines[0]->last.reset();
    EXPECT_EQ(engine::latestRecord(result, 0)->timeText, "21:29");
    result.lines[0].reset();
    EXPECT_FALSE(engine::latestRecord(result, 0));
}

// The journal's warning names the latest record the table holds when the window does not hold
// it: written after the count's start, the logger runs again outside the window; before it, since
// when the logger is dead.
TEST(LatestRecord, TheQuietWarningNamesTheTablesLatestRecord) {
    const uchet::CalendarDate day{2026, 12, 24};
    const struct {
        const char* what;
        uchet::LocalDateTime now;
        const char* windowLast;  // "" for none
        stats::LastRecord tableLast;
        const char* expected;
    } cases[] = {
        {"the window's own",
         at(2026, 12, 24, 14, 10),
         "14:00",
         {day, "14:00"},
         "ПЭТ-12: no record for 10 minutes, the last at 14:00 on 2026-12-24; is the logger running?"},
        {"after the window's end (judged at a start)",
         at(2026, 12, 24, 20, 30),
         "14:00",
         {day, "21:59"},
         "ПЭТ-12: no record for 390 minutes of the shift window, the last at 14:00 on 2026-12-24; records came "
         "again outside the window, the latest at 21:59 on 2026-12-24"},
        {"none in the window, the logger back after it",
         at(2026, 12, 24, 20, 30),
         "",
         {day, "21:59"},
         "ПЭТ-12: no record for 751 minutes of the shift window, none since the shift window began at 08:00; "
         "records came again outside the window, the latest at 21:59 on 2026-12-24"},
        {"none in the window, the latest yesterday",
         at(2026, 12, 24, 8, 6),
         "",
         {{2026, 12, 23}, "20:30"},
         "ПЭТ-12: no record for 7 minutes, none since the shift window began at 08:00, the latest at 20:30 on "
         "2026-12-23; is the logger running?"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        engine::PassResult result = engine_test::passAt(c.now, c.windowLast, "", day);
        result.tableLast[0] = c.tableLast;
        result.lines[1].reset();
        engine::QuietLines quiet;
        EXPECT_EQ(quiet.afterPass(result, "08:00", "20:30"),
                  (std::vector<uchet::JournalEntry>{{uchet::Priority::Warning, c.expected}}));
    }
}

}  // namespace
