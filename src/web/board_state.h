#pragma once

// What the service answers from, for one shift window: the latest pass and what it carries
// over from earlier ones. Made on the pass thread, read by requests; never changed once made.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "web/pass_snapshot.h"

namespace web {

struct BoardState {
    std::shared_ptr<const PassSnapshot> latest;
    // Per line, the figures of the last pass that worked them out (a failed pass or the daily
    // pause keeps the earlier ones, as the board keeps its labels).
    std::vector<LineState> lines;
    std::optional<uchet::LocalDateTime> lastGoodInstant;  // the last pass that did not fail
    std::uint64_t passes = 0;
    std::uint64_t failures = 0;
    std::string boardJson;  // /api/v1/board's body, made once per pass
};

// The next state after `pass`, given the one before it (nullptr for the first pass).
std::shared_ptr<const BoardState> NextState(const BoardState* previous, PassSnapshot pass, int refreshMs);

// Whether the engine judged the line quiet after the pass (no record for more than five
// minutes of the window): the page's banner names it, /api/v1/board calls it stale.
bool LineIsQuiet(const PassSnapshot& pass, std::size_t line);

}  // namespace web
