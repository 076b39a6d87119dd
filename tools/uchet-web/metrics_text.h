#pragma once

#include <string>

#include "board_state.h"

namespace web {

// The Prometheus text format (0.0.4) of the default window's state: per line the shift
// window's figures in base units, and the pass's own health. `state` is nullptr before the
// first pass.
std::string MetricsText(const BoardState* state, const std::string& version);

}  // namespace web
