#pragma once

#include <cstddef>
#include <exception>
#include <future>
#include <system_error>
#include <vector>

#include "core/processors.h"

namespace history {

// How many threads one history request may use: the processors this process may run on, from
// one to eight (more gains little on a year).
std::size_t requestThreads();

// Runs work(0) .. work(n - 1) side by side, work(0) on the calling thread, waits for all of them
// and then rethrows the failure of the lowest-numbered one: the one that a run in order would
// have met first. A part whose thread cannot be started runs on the calling thread.
template <typename Work>
void runSideBySide(std::size_t n, const Work& work) {
    std::vector<std::exception_ptr> failures(n);
    const auto run = [&](std::size_t i) {
        try {
            work(i);
        } catch (...) {
            failures[i] = std::current_exception();
        }
    };
    std::vector<std::future<void>> started;
    std::vector<std::size_t> here{0};
    // A part on a thread of its own runs on another processor than the calling thread's at once.
    const int caller = uchet::currentProcessor();
    const auto runElsewhere = [&](std::size_t i) {
        uchet::moveOffProcessor(caller);
        run(i);
    };
    for (std::size_t i = 1; i < n; ++i) {
        try {
            started.push_back(std::async(std::launch::async, runElsewhere, i));
        } catch (const std::system_error&) {
            here.push_back(i);
        }
    }
    if (n > 0)
        for (const std::size_t i : here) run(i);
    for (auto& part : started) part.get();
    for (const auto& failure : failures)
        if (failure) std::rethrow_exception(failure);
}

}  // namespace history
