#pragma once

// The states of the shift windows the service shows, shared between the one pass thread
// (which alone runs passes) and the requests (which only read what was published). The
// default window is always run and never dropped; another window is run from the first
// request that asks for it, and dropped after an hour nobody asked, or when a newer one needs
// its room (the one asked for least recently goes first): a window is never refused.

#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "web/board_state.h"

namespace web {

using WindowTexts = std::pair<std::string, std::string>;  // From, To

class BoardStore {
public:
    static constexpr std::size_t kMaxWindows = 16;
    static constexpr std::chrono::minutes kWindowKeptFor{60};

    explicit BoardStore(WindowTexts defaultWindow) : defaultWindow_(std::move(defaultWindow)) {
        windows_[defaultWindow_];
    }

    const WindowTexts& defaultWindow() const { return defaultWindow_; }

    // The window's state, or nullptr while its first pass is pending (a new window is taken in
    // at once, dropping the least recently asked other one when all kMaxWindows are taken).
    std::shared_ptr<const BoardState> lookup(const WindowTexts& window);

    // For the pass thread: the windows to run now; with pendingOnly, those without a pass yet.
    std::vector<WindowTexts> windowsToRun(bool pendingOnly);
    void publish(const WindowTexts& window, std::shared_ptr<const BoardState> state);
    std::shared_ptr<const BoardState> current(const WindowTexts& window) const;

    // Blocks the pass thread until `deadline`, a new window is asked for, or stop().
    // Returns false after stop().
    bool waitUntil(std::chrono::steady_clock::time_point deadline);
    void stop();

private:
    struct Entry {
        std::shared_ptr<const BoardState> state;
        std::chrono::steady_clock::time_point lastAsked = std::chrono::steady_clock::now();
    };

    WindowTexts defaultWindow_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::map<WindowTexts, Entry> windows_;
    bool newWindow_ = false;
    bool stopped_ = false;
};

}  // namespace web
