#pragma once

// The service's pass thread: the refresh pass of every window on its own timer, each result
// published to the store, and the windows new requests bring in, between the passes.

#include "core/env.h"
#include "web/board_store.h"
#include "web/pass_source.h"

namespace web {

// Runs until store.stop(): every `refreshMs` a pass of each window the store keeps (one pass,
// not a burst, when it fell behind), and between those the first pass of each new window, one
// at a time, each client in turn.
void runPasses(uchet::Env& env, PassSource& source, BoardStore& store, int refreshMs);

}  // namespace web
