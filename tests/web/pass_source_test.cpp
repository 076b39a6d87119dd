// The pass as the service runs it, on a fake clock over tables written here: the latest
// record's TIME read as the minute it stands for, and reference tables that did not load told
// with every pass until one loads them, with one note in the journal.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "fake_env.h"
#include "core/journal.h"
#include "core/journal_prefix.h"
#include "core/path_text.h"
#include "fixture_tables.h"
#include "web/pass_source.h"

namespace {

class PassSourceTest : public ::testing::Test {
protected:
    void SetUp() override {
        today_ = env_.localNow().date;
        const std::string year = std::to_string(today_.year);
        // TIME texts the pass takes by comparing texts, though not as the logger writes them.
        fixture::writeLineTable(dir_ / ("4127" + year + ".dbf"),
                                {{today_, "00:30", "3", "10"}, {today_, "0:31:00", "3", "10"}});
        fixture::writeLineTable(dir_ / ("4705" + year + ".dbf"),
                                {{today_, "00:30", "3", "10"}, {today_, "00:4", "3", "10"}});
        fixture::writeTarifs(dir_ / "Tarif.DBF", {{"20000101", "3", "2.00"}});
    }

    // Late enough for both records, away from the daily pause and from midnight.
    uchet_test::FakeEnv env_{{{2026, 12, 22}, {14, 5, 30, 0}}};
    fixture::TempDir dir_{"uchet-pass-source"};
    uchet::CalendarDate today_;
    const web::WindowTexts window_{"00:00", "23:59"};
};

TEST_F(PassSourceTest, TheLatestRecordIsTheMinuteItsTimeReadsAsAndTablesNotLoadedAreToldUntilTheyLoad) {
    web::PassSource source(env_, uchet::utf8Of(dir_.path()));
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
    EXPECT_EQ(first.instant, (uchet::LocalDateTime{today_, {14, 5, 30, 0}})) << "the pass reads the clock it was given";
    EXPECT_EQ(first.quietness[0]->minutes, 14 * 60 + 5 - 31);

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

// At start the lines are judged at the last minute of the latest window that has ended: today's
// once it is over, else yesterday's; none for window texts the board does not judge.
TEST_F(PassSourceTest, TheStandingAtStartIsJudgedAtTheLastWindowsEnd) {
    const struct {
        web::WindowTexts window;
        std::optional<uchet::LocalDateTime> judgedAt;
    } cases[] = {
        {{"08:00", "12:00"}, uchet::LocalDateTime{{2026, 12, 22}, {12, 0, 0, 0}}},
        {{"08:00", "20:30"}, uchet::LocalDateTime{{2026, 12, 21}, {20, 30, 0, 0}}},
        {{"08:00", "14:05"}, uchet::LocalDateTime{{2026, 12, 21}, {14, 5, 0, 0}}},  // its last minute now
        {{"20:00", "08:00"}, uchet::LocalDateTime{{2026, 12, 22}, {8, 0, 0, 0}}},
        {{"8:00", "20:30"}, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.window.first + "-" + c.window.second);
        web::PassSource source(env_, dir_.path().string());
        std::vector<std::string> journal;
        source.setJournal(c.window, [&](const std::string& line) { journal.push_back(line); });
        const std::optional<web::PassSnapshot> end = source.runAtLastWindowEnd(c.window);
        ASSERT_EQ(end.has_value(), c.judgedAt.has_value());
        if (!end) continue;
        EXPECT_EQ(end->instant, *c.judgedAt);
        EXPECT_EQ(end->windowOpen, std::optional<bool>(true));
        EXPECT_EQ(source.run(c.window).instant, (uchet::LocalDateTime{{2026, 12, 22}, {14, 5, 30, 0}}))
            << "the passes after it read the clock again";
        // No record in any of these windows: both lines quiet then, said once, dated then.
        ASSERT_TRUE(end->quietness[0]);
        EXPECT_TRUE(end->quietness[0]->quiet);
        ASSERT_FALSE(journal.empty());
        EXPECT_TRUE(journal.front().starts_with(std::string(uchet::journalPrefix(uchet::Priority::Warning)) +
                                                "uchet-web: " + uchet::journalDate(c.judgedAt->date)))
            << journal.front();
    }
}

}  // namespace
