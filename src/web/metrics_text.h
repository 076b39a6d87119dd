#pragma once

#include <string>

#include "web/access_log.h"
#include "web/board_state.h"
#include "web/process_figures.h"
#include "web/refused_connections.h"

namespace web {

// The Prometheus text format (0.0.4) of the default window's state: per line the shift
// window's figures in base units and the engine's quiet-line judgement, the pass's own
// health, the connections refused for a bound, the access log's lost and left-out lines, and
// the process's series. `state` is nullptr before the first pass.
std::string metricsText(const BoardState* state, const std::string& version, const ProcessFigures& process = {},
                        const RefusedCounts& refused = {}, const AccessLogCounts& accessLog = {});

}  // namespace web
