#pragma once

// What the service answers from, for one shift window: the latest pass and what it carries
// over from earlier ones. Made on the pass thread, read by requests; never changed once made.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "web/pass_snapshot.h"

namespace web {

// A line's quiet standing for the metrics: set by a pass inside the window that judges the
// line quiet, and cleared only by one that finds the line's records in the window again. It so
// holds across the daily pause, past the window's end and through the next window's first
// minutes without a record, as the board's title and journal hold it: a logger that died is
// not called back by the clock.
struct QuietStanding {
    bool quiet = false;
    std::int64_t sinceMinute = 0;  // while quiet: the minute counted from (days * 1440 + minute of day)
    // While quiet: the line's latest record known, kept when a later window holds none yet.
    std::optional<uchet::LocalDateTime> lastRecord;
};

struct BoardState {
    std::shared_ptr<const PassSnapshot> latest;
    // Per line, the figures of the last pass that worked them out (a failed pass or the daily
    // pause keeps the earlier ones, as the board keeps its labels).
    std::vector<LineState> lines;
    std::vector<QuietStanding> quiet;                     // per line, as `lines`
    std::optional<uchet::LocalDateTime> lastGoodInstant;  // the last pass that did not fail
    std::uint64_t passes = 0;
    std::uint64_t failures = 0;
    std::string boardJson;  // /api/v1/board's body, made once per pass
};

// The next state after `pass`, given the one before it (nullptr for the first pass).
std::shared_ptr<const BoardState> nextState(const BoardState* previous, PassSnapshot pass, int refreshMs);

// What a pass at the end of the last window leaves for the first pass after a start: the lines
// as it read them and their quiet standing then, but no pass of its own (no count, no state
// published): a line quiet when the window closed is quiet again from the first pass.
BoardState standingAtWindowEnd(const PassSnapshot& windowEnd);

// Whether the engine judged the line quiet after the pass (no record for more than five
// minutes of the window): the page's banner names it, /api/v1/board calls it stale.
bool lineIsQuiet(const PassSnapshot& pass, std::size_t line);

// Whether the pass failed before it showed the line (in its block, or before it): the line
// keeps what was last judged of it.
bool lineNotRead(const PassSnapshot& pass, std::size_t line);

// The line's latest record the service knows: the one in the window of the last pass that read
// the line, or while the line is quiet and that window holds none, the one its quiet count
// started from.
std::optional<uchet::LocalDateTime> latestRecord(const BoardState& state, std::size_t line);

// While the line's latest record is dated more than engine::kClockAheadMinutes after the pass
// that read it (the logger PC's clock runs ahead): by how many minutes.
std::optional<std::int64_t> clockAheadMinutes(const LineState& line);

// The minute of `instant` counted from the calendar's day 0, for ages across midnight.
std::int64_t absoluteMinute(const uchet::LocalDateTime& instant);

}  // namespace web
