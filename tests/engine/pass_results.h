#pragma once

// Pass results as the engine gives them, for the tests of what follows a pass (the journal,
// the quiet lines, the title's notices).

#include <string>

#include "engine/pass_result.h"

namespace engine_test {

// A pass that showed both lines at `now`, their latest records as given ("" for none).
inline engine::PassResult passAt(const uchet::LocalDateTime& now, const std::string& petLast,
                                 const std::string& line1Last, uchet::CalendarDate lastDate = {2026, 12, 22}) {
    engine::PassResult result;
    result.instant = now;
    for (std::size_t i = 0; i < 2; ++i) {
        const std::string& last = i == 0 ? petLast : line1Last;
        result.lines[i] = stats::LineFigures{};
        if (!last.empty()) result.lines[i]->last = stats::LastRecord{lastDate, last};
    }
    return result;
}

inline engine::PassResult failedPass(const std::string& message, const uchet::LocalDateTime& now = {}) {
    engine::PassResult result;
    result.status = engine::PassStatus::Failed;
    result.message = message;
    result.instant = now;
    return result;
}

// A pass that read ПЭТ-12 (its latest record as given, "" for none) and then failed in Линия 1's
// table.
inline engine::PassResult failedInLineOne(const uchet::LocalDateTime& now, const std::string& petLast,
                                          uchet::CalendarDate lastDate = {2026, 12, 22}) {
    engine::PassResult result = passAt(now, petLast, "", lastDate);
    result.status = engine::PassStatus::Failed;
    result.message = "Cannot read table file.";
    result.lines[1].reset();
    result.failedLine = 1;
    return result;
}

}  // namespace engine_test
