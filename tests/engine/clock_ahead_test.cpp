// A logger PC whose clock runs ahead dates its records after the pass that reads them: more
// than two minutes of it is a clock fault, said once per change in the journal and standing on
// the board's title until the records are in time again.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/clock_ahead.h"
#include "engine/pass_journal.h"
#include "engine/stale_figures.h"
#include "pass_results.h"
#include "pass_support.h"

namespace {

using engine_test::passAt;
using stats_test::at;
using uchet::JournalEntry;
using uchet::Priority;

TEST(ClockAhead, MinutesFromThePassToTheLatestRecord) {
    const uchet::CalendarDate day{2027, 1, 2}, tomorrow{2027, 1, 3};
    const struct {
        const char* what;
        engine::PassResult result;
        std::optional<std::int64_t> minutes;  // ПЭТ-12's
    } cases[] = {
        {"27 minutes ahead", passAt(at(2027, 1, 2, 14, 5, 59), "14:32", "14:05", day), 27},
        {"in time", passAt(at(2027, 1, 2, 14, 5), "14:04", "14:04", day), -1},
        {"the same minute", passAt(at(2027, 1, 2, 14, 5, 30), "14:05", "14:05", day), 0},
        {"ahead past midnight", passAt(at(2027, 1, 2, 23, 58), "00:03", "00:03", tomorrow), 5},
        {"a TIME with seconds", passAt(at(2027, 1, 2, 14, 5), "14:32:00", "14:05", day), 27},
        {"a TIME that is no time", passAt(at(2027, 1, 2, 14, 5), "14:3x", "14:05", day), std::nullopt},
        {"no record in the window", passAt(at(2027, 1, 2, 14, 5), "", "14:05", day), std::nullopt},
        {"a failed pass", engine_test::failedPass("Cannot read table file.", at(2027, 1, 2, 14, 5)), std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(engine::minutesAhead(c.result, 0), c.minutes);
    }
}

// One warning when a line's records come to be dated ahead, one note when they are in time
// again; the title names the line meanwhile, behind the same switch as a quiet line.
TEST(ClockAhead, OnceInTheJournalPerChangeAndOnTheTitleMeanwhile) {
    engine::PassJournal journal(engine::PassJournal::Errors::OnChange);
    engine::StaleFigures stale;
    const stats::FixedWindowTexts texts("08:00", "20:30");
    const uchet::CalendarDate day{2027, 1, 2};
    const struct {
        const char* what;
        engine::PassResult result;
        std::vector<JournalEntry> entries;
        std::vector<std::string> notices;
    } steps[] = {
        {"in time", passAt(at(2027, 1, 2, 14, 0), "13:59", "13:59", day), {}, {}},
        {"two minutes: drift, not a fault", passAt(at(2027, 1, 2, 14, 1), "14:03", "14:01", day), {}, {}},
        {"ПЭТ-12 ahead",
         passAt(at(2027, 1, 2, 14, 5), "14:32", "14:05", day),
         {{Priority::Warning,
           "ПЭТ-12: the latest record (02.01.2027 14:32) is dated after the board's clock "
           "(14:05); is the logger PC's clock right?"}},
         {"ПЭТ-12: часы регистратора впереди на 27 мин"}},
        {"still ahead: nothing new in the journal",
         passAt(at(2027, 1, 2, 14, 6), "14:33", "14:06", day),
         {},
         {"ПЭТ-12: часы регистратора впереди на 27 мин"}},
        {"both ahead",
         passAt(at(2027, 1, 2, 14, 7), "14:34", "14:10", day),
         {{Priority::Warning,
           "Линия 1: the latest record (02.01.2027 14:10) is dated after the board's clock "
           "(14:07); is the logger PC's clock right?"}},
         {"ПЭТ-12: часы регистратора впереди на 27 мин", "Линия 1: часы регистратора впереди на 3 мин"}},
        {"a failed pass keeps the standing",
         engine_test::failedPass("Cannot read table file.", at(2027, 1, 2, 14, 8)),
         {{Priority::Error, "Cannot read table file."}},
         {"Нет связи с данными с 14:07", "ПЭТ-12: часы регистратора впереди на 27 мин",
          "Линия 1: часы регистратора впереди на 3 мин"}},
        {"ПЭТ-12's clock set right",
         passAt(at(2027, 1, 2, 14, 9), "14:09", "14:12", day),
         {{Priority::Info, "The pass ran without error again, after 1 error"},
          {Priority::Info, "ПЭТ-12: the latest record (02.01.2027 14:09) is no longer dated after the board's clock"}},
         {"Линия 1: часы регистратора впереди на 3 мин"}},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        EXPECT_EQ(journal.afterPass(step.result, texts), step.entries);
        EXPECT_EQ(stale.afterPass(step.result, journal.quietLines(), journal.clockAheadLines()), step.notices);
    }
}

// A service writes a change once: reference tables that load at last are one note, not two.
TEST(PassJournal, OnChangeTablesLoadedAtLastAreOneNote) {
    engine::PassJournal journal(engine::PassJournal::Errors::OnChange);
    const stats::FixedWindowTexts texts("08:00", "20:30");
    const engine::LoadResult failedLoad{false, "TableTarif: Field 'TARIF' not found"};
    EXPECT_EQ(journal.afterStartUpLoad(failedLoad), (std::vector<JournalEntry>{{Priority::Error, failedLoad.message}}));
    engine::PassResult retried = passAt(at(2026, 12, 22, 9, 0), "08:59", "08:59");
    retried.reload = failedLoad;
    EXPECT_TRUE(journal.afterPass(retried, texts).empty());
    engine::PassResult healed = passAt(at(2026, 12, 22, 9, 1), "09:00", "09:00");
    healed.reload = engine::LoadResult{};
    EXPECT_EQ(journal.afterPass(healed, texts),
              (std::vector<JournalEntry>{{Priority::Info, "Volum.dbf and Tarif.DBF are loaded now"}}));
    EXPECT_TRUE(journal.afterPass(passAt(at(2026, 12, 22, 9, 2), "09:01", "09:01"), texts).empty());

    // A pass that failed too is said to work again as well.
    engine::PassJournal both(engine::PassJournal::Errors::OnChange);
    both.afterStartUpLoad(failedLoad);
    both.afterPass(engine_test::failedPass("Cannot read table file."), texts);
    EXPECT_EQ(both.afterPass(healed, texts),
              (std::vector<JournalEntry>{{Priority::Info, "Volum.dbf and Tarif.DBF are loaded now"},
                                         {Priority::Info, "The pass ran without error again, after 2 errors"}}));
}

}  // namespace
