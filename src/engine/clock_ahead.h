#pragma once

// Two PCs without time synchronisation are a common fault on a plant: when the logger's clock
// runs ahead of the board's, its records are dated after the pass that reads them, the quiet
// judgement sees a record from the future and never calls the line quiet, and the figures
// may stop with no warning anywhere. A line whose latest record is dated more than
// kClockAheadMinutes after the pass's minute has a clock fault, said once per change in the
// journal, on the board's title and by the service's metrics.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/journal.h"
#include "engine/pass_result.h"
#include "stats/bottling_lines.h"

namespace engine {

// A logger a minute or two ahead is the usual drift of unsynchronised clocks, not a fault.
inline constexpr std::int64_t kClockAheadMinutes = 2;

// Whole minutes from the pass's minute to the minute of the line's latest record: positive
// when the record is dated after the pass. None for a line the pass did not show, or whose
// window held no record, or whose latest TIME is not a time of day.
std::optional<std::int64_t> minutesAhead(const PassResult& result, std::size_t line);

class ClockAheadLines {
public:
    // A warning for a line whose latest record came to be dated after the pass's clock, a
    // note for one whose records are in time again. A line the pass did not judge keeps its
    // standing (the daily pause, a failed pass).
    std::vector<uchet::JournalEntry> afterPass(const PassResult& result);

    // While the line's clock is ahead: by how many minutes, as of the last pass that judged it.
    std::optional<std::int64_t> minutesAhead(std::size_t line) const { return ahead_.at(line); }

private:
    std::array<std::optional<std::int64_t>, stats::kLineCount> ahead_{};
};

// The board's title notice for a line whose logger's clock is ahead:
// «ПЭТ-12: часы регистратора впереди на 27 мин».
std::string clockAheadNotice(std::size_t line, std::int64_t minutes);

}  // namespace engine
