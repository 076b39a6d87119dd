// What the board writes to the journal after its passes: errors, the first good pass after
// them, reference tables loaded at last, and lines whose logger went quiet or came back.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/journal_prefix.h"
#include "engine/pass_journal.h"
#include "engine/quiet_lines.h"
#include "pass_results.h"
#include "pass_support.h"

namespace {

using stats_test::at;
using uchet::JournalEntry;
using uchet::Priority;

using engine_test::failedPass;
using engine_test::passAt;

TEST(QuietLines, WarnOnceWhenALinesRecordsStopInsideTheWindowAndNoteTheirReturn) {
    engine::QuietLines quiet;
    const struct {
        uchet::LocalDateTime now;
        const char* petLast;
        const char* line1Last;
        std::vector<JournalEntry> expected;
    } passes[] = {
        {at(2026, 12, 22, 14, 5), "14:00", "14:04", {}},  // five minutes: not yet
        {at(2026, 12, 22, 14, 6, 30),
         "14:00",
         "14:05",
         {{Priority::Warning,
           "ПЭТ-12: no record for 6 minutes, the last at 14:00 on 2026-12-22; is the logger running?"}}},
        {at(2026, 12, 22, 14, 9), "14:00", "14:08", {}},  // said once
        {at(2026, 12, 22, 14, 15),
         "14:00",
         "14:08",
         {{Priority::Warning,
           "Линия 1: no record for 7 minutes, the last at 14:08 on 2026-12-22; is the logger running?"}}},
        {at(2026, 12, 22, 14, 20),
         "14:19",
         "14:19",
         {{Priority::Info, "ПЭТ-12: records again, the last at 14:19 on 2026-12-22"},
          {Priority::Info, "Линия 1: records again, the last at 14:19 on 2026-12-22"}}},
        {at(2026, 12, 22, 14, 21), "14:20", "14:20", {}},
    };
    for (const auto& pass : passes) {
        SCOPED_TRACE(::testing::Message() << pass.now.time.hour << ":" << pass.now.time.minute);
        EXPECT_EQ(quiet.afterPass(passAt(pass.now, pass.petLast, pass.line1Last), "08:00", "20:30"), pass.expected);
    }
}

TEST(QuietLines, JudgeOnlyInsideTheWindowAfterAPassThatShowedTheLines) {
    const struct {
        const char* what;
        engine::PassResult result;
        const char* from;
        const char* to;
        bool warned;
    } cases[] = {
        {"before the window", passAt(at(2026, 12, 22, 7, 50), "", ""), "08:00", "20:30", false},
        {"after the window", passAt(at(2026, 12, 22, 21, 0), "20:00", "20:00"), "08:00", "20:30", false},
        {"window just begun", passAt(at(2026, 12, 22, 8, 4, 59), "", ""), "08:00", "20:30", false},
        {"no record in the five minutes since the window began", passAt(at(2026, 12, 22, 8, 5), "", ""), "08:00",
         "20:30", true},
        {"overnight, after midnight", passAt(at(2026, 12, 23, 0, 30), "23:50", "00:29", {2026, 12, 22}), "20:00",
         "08:00", true},
        {"overnight, records across midnight", passAt(at(2026, 12, 23, 0, 2), "23:59", "23:59", {2026, 12, 22}),
         "20:00", "08:00", false},
        {"From not a time", passAt(at(2026, 12, 22, 14, 0), "", ""), "8:00", "20:30", false},
        {"failed pass", failedPass("TableUchet: Field 'COUNT' not found"), "08:00", "20:30", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        engine::QuietLines quiet;
        engine::PassResult result = c.result;
        EXPECT_EQ(!quiet.afterPass(result, c.from, c.to).empty(), c.warned);
    }
    // The daily pause shows no lines and changes nothing.
    engine::QuietLines quiet;
    ASSERT_EQ(quiet.afterPass(passAt(at(2026, 12, 22, 14, 10), "14:00", "14:09"), "08:00", "20:30").size(), 1U);
    engine::PassResult pause;
    pause.status = engine::PassStatus::DailyPause;
    pause.instant = at(2026, 12, 22, 14, 11);
    EXPECT_TRUE(quiet.afterPass(pause, "00:00", "23:59").empty());
    EXPECT_TRUE(quiet.quiet(0));
}

// The one rule behind the journal's warnings, the web page's banner and the metrics.
TEST(JudgeQuiet, MinutesSinceTheLastRecordOrTheWindowsOpeningInsideTheWindowOnly) {
    const uchet::CalendarDate day{2026, 6, 15};
    const uchet::CalendarDate yesterday{2026, 6, 14};
    engine::PassResult pause;
    pause.status = engine::PassStatus::DailyPause;
    pause.instant = at(2026, 6, 15, 7, 10);
    engine::PassResult failed = failedPass("TableUchet1: Field 'COUNT' not found");
    failed.instant = at(2026, 6, 15, 12, 0);
    const struct {
        const char* what;
        engine::PassResult result;
        const char* from;
        const char* to;
        bool judged;
        bool windowOpen;
        std::optional<std::int64_t> minutes;  // per line; none when the line is not judged
    } cases[] = {
        {"five minutes", passAt(at(2026, 6, 15, 12, 0), "11:55", "11:55", day), "08:00", "20:30", true, true, 5},
        {"six minutes", passAt(at(2026, 6, 15, 12, 0, 59), "11:54", "11:54", day), "08:00", "20:30", true, true, 6},
        {"the window's last minute", passAt(at(2026, 6, 15, 20, 30), "20:30", "20:30", day), "08:00", "20:30", true,
         true, 0},
        {"after the window", passAt(at(2026, 6, 15, 21, 0), "11:00", "11:00", day), "08:00", "20:30", true, false,
         std::nullopt},
        {"before the window", passAt(at(2026, 6, 15, 7, 59), "", "", day), "08:00", "20:30", true, false, std::nullopt},
        {"none yet, window open four minutes", passAt(at(2026, 6, 15, 8, 4), "", "", day), "08:00", "20:30", true, true,
         5},
        {"none yet, window open five minutes", passAt(at(2026, 6, 15, 8, 5), "", "", day), "08:00", "20:30", true, true,
         6},
        {"overnight, two hours after midnight", passAt(at(2026, 6, 15, 2, 0), "23:59", "23:59", yesterday), "20:00",
         "08:00", true, true, 121},
        {"overnight, across midnight", passAt(at(2026, 6, 15, 0, 2), "23:59", "23:59", yesterday), "20:00", "08:00",
         true, true, 3},
        {"overnight, none since 20:00 yesterday", passAt(at(2026, 6, 15, 1, 0), "", "", day), "20:00", "08:00", true,
         true, 301},
        {"overnight window closed", passAt(at(2026, 6, 15, 12, 0), "", "", day), "20:00", "08:00", true, false,
         std::nullopt},
        // Every TIME the pass takes is that minute, however it is written.
        {"a TIME with a one-digit hour", passAt(at(2026, 6, 15, 12, 0), "8:00", "8:00", day), "08:00", "20:30", true,
         true, 240},
        {"a TIME with seconds", passAt(at(2026, 6, 15, 20, 30), "20:29:00", "20:29:00", day), "08:00", "20:30", true,
         true, 1},
        {"a TIME with a one-digit minute", passAt(at(2026, 6, 15, 15, 10), "15:3", "15:3", day), "08:00", "20:30", true,
         true, 7},
        {"a TIME that is no time", passAt(at(2026, 6, 15, 12, 0), "11:5x", "11:5x", day), "08:00", "20:30", true, true,
         std::nullopt},
        {"the daily pause", pause, "06:00", "20:30", true, false, std::nullopt},
        {"a failed pass", failed, "08:00", "20:30", true, true, std::nullopt},
        {"From compared as text only", passAt(at(2026, 6, 15, 12, 0), "", "", day), "8:00", "20:30", false, false,
         std::nullopt},
        {"To not a time", passAt(at(2026, 6, 15, 12, 0), "", "", day), "08:00", "2030", false, false, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::optional<engine::QuietJudgement> judgement = engine::judgeQuiet(c.result, c.from, c.to);
        ASSERT_EQ(judgement.has_value(), c.judged);
        if (!judgement) continue;
        EXPECT_EQ(judgement->windowOpen, c.windowOpen);
        for (const std::optional<engine::LineQuiet>& line : judgement->lines) {
            ASSERT_EQ(line.has_value(), c.minutes.has_value());
            if (!line) continue;
            EXPECT_EQ(line->minutes, *c.minutes);
            EXPECT_EQ(line->quiet, *c.minutes > engine::kQuietMinutes);
        }
    }
}

TEST(PassJournal, ErrorsEachTimeThenOneNoteForTheFirstGoodPass) {
    engine::PassJournal journal;
    const stats::FixedWindowTexts texts("08:00", "20:30");
    engine::LoadResult failedLoad{false, "Table does not exist.\nFile: /srv/plant/Volum.dbf"};
    EXPECT_EQ(journal.afterStartUpLoad(failedLoad), (std::vector<JournalEntry>{{Priority::Error, failedLoad.message}}));

    engine::PassResult retried = passAt(at(2026, 12, 22, 9, 0), "08:59", "08:59");
    retried.reload = failedLoad;
    EXPECT_EQ(journal.afterPass(retried, texts), (std::vector<JournalEntry>{{Priority::Error, failedLoad.message}}));
    EXPECT_EQ(journal.afterPass(failedPass("TableUchet: Field 'COUNT' not found"), texts),
              (std::vector<JournalEntry>{{Priority::Error, "TableUchet: Field 'COUNT' not found"}}));

    engine::PassResult healed = passAt(at(2026, 12, 22, 9, 2), "09:01", "09:01");
    healed.reload = engine::LoadResult{};
    EXPECT_EQ(journal.afterPass(healed, texts),
              (std::vector<JournalEntry>{{Priority::Info, "Volum.dbf and Tarif.DBF are loaded now"},
                                         {Priority::Info, "The pass ran without error again, after 3 errors"}}));
    EXPECT_TRUE(journal.afterPass(passAt(at(2026, 12, 22, 9, 3), "09:02", "09:02"), texts).empty());
}

TEST(PassJournal, OnChangeWritesEachErrorOnceUntilAPassWorksAgain) {
    engine::PassJournal journal(engine::PassJournal::Errors::OnChange);
    const stats::FixedWindowTexts texts("08:00", "20:30");
    const std::string missing = "Table does not exist.\nFile: /srv/plant/41272026.dbf";
    const std::string field = "TableUchet1: Field 'COUNT' not found";
    const struct {
        engine::PassResult result;
        std::vector<JournalEntry> expected;
    } passes[] = {
        {failedPass(missing), {{Priority::Error, missing}}},
        {failedPass(missing), {}},
        {failedPass(field), {{Priority::Error, field}}},
        {failedPass(missing), {}},
        {passAt(at(2026, 12, 22, 9, 0), "08:59", "08:59"),
         {{Priority::Info, "The pass ran without error again, after 4 errors"}}},
        {failedPass(missing), {{Priority::Error, missing}}},
    };
    for (std::size_t i = 0; i < std::size(passes); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(journal.afterPass(passes[i].result, texts), passes[i].expected);
    }
}

TEST(JournalLine, OneLineWithPriorityLocalTimeAndTheMessage) {
    const struct {
        JournalEntry entry;
        uchet::LocalDateTime at;
        const char* line;
    } cases[] = {
        {{Priority::Error, "TableUchet: Field 'COUNT' not found"},
         at(2026, 12, 22, 14, 5, 0, 999),
         "<3>uchet: 2026-12-22 14:05:00 TableUchet: Field 'COUNT' not found\n"},
        {{Priority::Warning, "Table does not exist.\nFile: /d/41272027.dbf\n"},
         at(2027, 1, 1, 0, 0, 7),
         "<4>uchet: 2027-01-01 00:00:07 Table does not exist. / File: /d/41272027.dbf\n"},
        {{Priority::Info, "a\n\nb"}, at(987, 3, 4, 5, 6, 7), "<6>uchet: 0987-03-04 05:06:07 a / b\n"},
        // A damaged table's bytes reach the journal as escapes, never as terminal codes.
        {{Priority::Error, "Field 'COUNT' holds '\x1b]0;pwn\a\x1b[2J\r\xff'"},
         at(2026, 12, 22, 9, 0),
         "<3>uchet: 2026-12-22 09:00:00 Field 'COUNT' holds '\\x1b]0;pwn\\x07\\x1b[2J\\x0d\\xff'\n"},
    };
    // The lines as systemd reads them; a Windows build writes them without the "<N>".
    for (const auto& c : cases) {
        const std::string prefix = uchet::journalPrefix(c.entry.priority);
        EXPECT_TRUE(prefix.empty() || prefix == std::string(c.line, 3)) << prefix;
        EXPECT_EQ(uchet::journalLine("uchet", c.at, c.entry), prefix + (c.line + 3));
    }
}

}  // namespace
