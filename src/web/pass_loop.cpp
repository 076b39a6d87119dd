#include "web/pass_loop.h"

#include <chrono>

#include "web/board_state.h"

namespace web {

void runPasses(uchet::Env& env, PassSource& source, BoardStore& store, int refreshMs) {
    auto next = env.steadyNow() + std::chrono::milliseconds(refreshMs);
    while (true) {
        if (!store.waitUntil(next)) return;
        const auto runOne = [&](const WindowTexts& window) {
            const auto previous = store.current(window);
            store.publish(window, nextState(previous.get(), source.run(window), refreshMs));
        };
        if (env.steadyNow() >= next) {
            for (const WindowTexts& window : store.windowsToRun()) runOne(window);
            next += std::chrono::milliseconds(refreshMs);
            // Behind by more than a period (a long pass, a suspended machine): one pass, not a burst.
            if (next < env.steadyNow()) next = env.steadyNow() + std::chrono::milliseconds(refreshMs);
        }
        // New windows one at a time, each address in turn, until a pass falls due again: a
        // client asking new windows without end keeps this thread busy, not the others waiting.
        while (env.steadyNow() < next) {
            const auto window = store.nextPending();
            if (!window) break;
            runOne(*window);
        }
    }
}

}  // namespace web
