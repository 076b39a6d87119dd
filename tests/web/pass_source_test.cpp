// The pass as the service runs it, on the machine's clock over tables written here: the latest
// record's TIME read as the minute it stands for, and reference tables that did not load told
// with every pass until one loads them, with one note in the journal.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/clock.h"
#include "core/journal_prefix.h"
#include "core/path_text.h"
#include "fixture_tables.h"
#include "web/pass_source.h"

namespace {

class PassSourceTest : public ::testing::Test {
protected:
    void SetUp() override {
        const uchet::LocalDateTime now = uchet::SystemClock().now();
        if (now.time.hour == 7 && now.time.minute <= 31) GTEST_SKIP() << "the daily pause reads no table";
        if (now.time.hour == 23 && now.time.minute >= 58) GTEST_SKIP() << "midnight falls inside the test";
        today_ = now.date;
        const std::string year = std::to_string(today_.year);
        // TIME texts the pass takes by comparing texts, though not as the logger writes them.
        fixture::writeLineTable(dir_ / ("4127" + year + ".dbf"),
                                {{today_, "00:30", "3", "10"}, {today_, "0:31:00", "3", "10"}});
        fixture::writeLineTable(dir_ / ("4705" + year + ".dbf"),
                                {{today_, "00:30", "3", "10"}, {today_, "00:4", "3", "10"}});
        fixture::writeTarifs(dir_ / "Tarif.DBF", {{"20000101", "3", "2.00"}});
    }

    fixture::TempDir dir_{"uchet-pass-source"};
    uchet::CalendarDate today_;
    const web::WindowTexts window_{"00:00", "23:59"};
};

TEST_F(PassSourceTest, TheLatestRecordIsTheMinuteItsTimeReadsAsAndTablesNotLoadedAreToldUntilTheyLoad) {
    web::PassSource source(uchet::utf8Of(dir_.path()));
    std::vector<std::string> journal;
    source.setJournal(window_, [&](const std::string& line) { journal.push_back(line); });
    const std::string missing = source.loadReferenceLists();  // no Volum.dbf yet
    EXPECT_NE(missing.find("Volum.dbf"), std::string::npos) << missing;

    const web::PassSnapshot first = source.run(window_);
    ASSERT_EQ(first.status, engine::PassStatus::Ok) << first.message;
    EXPECT_EQ(first.referenceTablesError, missing);
    ASSERT_EQ(first.lines.size(), 2U);
    EXPECT_EQ(first.lines[0].lastRecord, (uchet::LocalDateTime{today_, {0, 31, 0, 0}}));
    EXPECT_EQ(first.lines[1].lastRecord, (uchet::LocalDateTime{today_, {0, 4, 0, 0}}));
    ASSERT_TRUE(first.quietness[0]);  // judged, as every record the pass counts
    EXPECT_EQ(first.quietness[0]->minutes, first.instant.time.hour * 60 + first.instant.time.minute - 31);

    fixture::writeVolums(dir_ / "Volum.dbf", {{"3", "1.5"}});  // the share is mounted
    const web::PassSnapshot second = source.run(window_);
    EXPECT_FALSE(second.referenceTablesError);
    EXPECT_FALSE(source.run(window_).referenceTablesError);
    ASSERT_GE(journal.size(), 2U);
    EXPECT_TRUE(journal.front().starts_with(std::string(uchet::journalPrefix(uchet::Priority::Error)) + "uchet-web: "))
        << journal.front();
    // The line's quiet notes aside, one note says the tables are loaded, and nothing else does.
    const auto notes = [&](const char* text) {
        return std::count_if(journal.begin(), journal.end(), [text](const std::string& line) {
            return line.starts_with(std::string(uchet::journalPrefix(uchet::Priority::Info)) + "uchet-web: ") &&
                   line.find(text) != std::string::npos;
        });
    };
    EXPECT_EQ(notes(" Volum.dbf and Tarif.DBF are loaded now\n"), 1);
    EXPECT_EQ(notes(" The pass ran without error again"), 0);
}

}  // namespace
