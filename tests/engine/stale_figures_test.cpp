// What the board's title says while its figures are not live: a failing pass since the last
// good one, and the lines whose logger went quiet, each until it is over.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/quiet_lines.h"
#include "engine/stale_figures.h"
#include "pass_results.h"
#include "pass_support.h"

namespace {

using stats_test::at;
using Texts = std::vector<std::string>;

using engine_test::passAt;

engine::PassResult failedPass(const uchet::LocalDateTime& now) {
    return engine_test::failedPass("Cannot read table file.", now);
}

engine::PassResult paused(const uchet::LocalDateTime& now) {
    engine::PassResult result;
    result.status = engine::PassStatus::DailyPause;
    result.instant = now;
    return result;
}

engine::PassResult reloadFailed(engine::PassResult result) {
    result.reload = engine::LoadResult{false, "Table does not exist."};
    return result;
}

struct Step {
    const char* what;
    engine::PassResult result;
    Texts expected;
};

void walk(engine::StaleFigures& stale, const std::vector<Step>& steps, const char* from = "08:00",
          const char* to = "20:30") {
    engine::QuietLines quiet;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        quiet.afterPass(step.result, from, to);
        EXPECT_EQ(stale.afterPass(step.result, quiet), step.expected);
    }
}

TEST(StaleFigures, AQuietLineIsNamedWithItsLastRecordUntilRecordsComeAgain) {
    engine::StaleFigures stale;
    walk(stale,
         {
             {"live", passAt(at(2026, 12, 22, 14, 33), "14:32", "14:32"), {}},
             {"five minutes: not yet", passAt(at(2026, 12, 22, 14, 37), "14:32", "14:36"), {}},
             {"ПЭТ-12 quiet", passAt(at(2026, 12, 22, 14, 38), "14:32", "14:37"), {"ПЭТ-12: нет данных с 14:32"}},
             {"both quiet",
              passAt(at(2026, 12, 22, 14, 45), "14:32", "14:37"),
              {"ПЭТ-12: нет данных с 14:32", "Линия 1: нет данных с 14:37"}},
             {"the daily pause changes nothing",
              paused(at(2026, 12, 22, 14, 46)),
              {"ПЭТ-12: нет данных с 14:32", "Линия 1: нет данных с 14:37"}},
             {"Линия 1 back", passAt(at(2026, 12, 22, 14, 50), "14:32", "14:49"), {"ПЭТ-12: нет данных с 14:32"}},
             {"both back", passAt(at(2026, 12, 22, 14, 51), "14:50", "14:50"), {}},
         });
}

TEST(StaleFigures, ALineWithoutRecordsSinceTheWindowBeganNamesTheWindowsStart) {
    engine::StaleFigures stale;
    walk(stale,
         {
             {"none yet", passAt(at(2026, 12, 22, 8, 4), "", "08:03"), {}},
             {"quiet from the start", passAt(at(2026, 12, 22, 8, 6), "", "08:05"), {"ПЭТ-12: нет данных с 8:00"}},
         });
}

TEST(StaleFigures, AFailedPassNamesTheLastGoodOneUntilAPassSucceeds) {
    engine::StaleFigures stale;
    stale.started(at(2026, 12, 22, 7, 55));
    walk(stale,
         {
             {"good", passAt(at(2026, 12, 22, 14, 32, 10), "14:31", "14:31"), {}},
             {"failed", failedPass(at(2026, 12, 22, 14, 33)), {"Нет связи с данными с 14:32"}},
             // A pass that failed before either line judges none.
             {"failed again", failedPass(at(2026, 12, 22, 14, 45)), {"Нет связи с данными с 14:32"}},
             {"the daily pause proves nothing", paused(at(2026, 12, 22, 14, 46)), {"Нет связи с данными с 14:32"}},
             {"reference tables failed to load again",
              reloadFailed(passAt(at(2026, 12, 22, 14, 47), "14:46", "14:46")),
              {"Нет связи с данными с 14:32"}},
             {"good again", passAt(at(2026, 12, 22, 14, 48), "14:47", "14:47"), {}},
             {"failed the next day", failedPass(at(2026, 12, 23, 9, 1)), {"Нет связи с данными с 22.12.2026 14:48"}},
         });
}

// The failure is named first; the lines the failed pass read are judged from what it read, and
// a quiet line it did not reach stays named.
TEST(StaleFigures, AFailingLineTableHidesNoQuietLine) {
    engine::StaleFigures stale;
    walk(stale,
         {
             {"Линия 1 quiet", passAt(at(2026, 12, 22, 14, 10), "14:09", "14:03"), {"Линия 1: нет данных с 14:03"}},
             {"its table failing, ПЭТ-12 read and quiet",
              engine_test::failedInLineOne(at(2026, 12, 22, 14, 20), "14:09"),
              {"Нет связи с данными с 14:10", "ПЭТ-12: нет данных с 14:09", "Линия 1: нет данных с 14:03"}},
             {"ПЭТ-12 back, Линия 1 still not read",
              engine_test::failedInLineOne(at(2026, 12, 22, 14, 21), "14:21"),
              {"Нет связи с данными с 14:10", "Линия 1: нет данных с 14:03"}},
         });
}

TEST(StaleFigures, WithoutAnyGoodPassTheStartIsNamed) {
    const struct {
        const char* what;
        std::optional<uchet::LocalDateTime> started;
        uchet::LocalDateTime failedAt;
        const char* expected;
    } cases[] = {
        {"started today", at(2026, 12, 22, 6, 58, 30), at(2026, 12, 22, 9, 0), "Нет связи с данными с запуска в 6:58"},
        {"started yesterday", at(2026, 12, 21, 23, 58), at(2026, 12, 22, 0, 1),
         "Нет связи с данными с запуска в 21.12.2026 23:58"},
        {"start unknown", std::nullopt, at(2026, 12, 22, 9, 0), "Нет связи с данными"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        engine::StaleFigures stale;
        if (c.started) stale.started(*c.started);
        walk(stale, {{"failed", failedPass(c.failedAt), {c.expected}}});
    }
}

}  // namespace
