#pragma once

// The states of the shift windows the service shows, shared between the one pass thread
// (which alone runs passes) and the requests (which only read what was published). The
// default window is always run and never dropped; another window is run from the first
// request that asks for it, and dropped after an hour nobody asked, or when a newer one needs
// its room: a window is never refused.
//
// One client must not be able to push out the windows others keep polling. Each window
// belongs to the client address that brought it in; an address that already holds
// kWindowsPerAddress windows makes room among its own. When the whole store is full, the
// address holding the most windows gives way. Within those, a window asked once only goes
// before one asked again (a page polls its window), the least recently asked first. New
// windows get their first pass in turn by address, so that one address asking many cannot
// keep another's first pass waiting behind its own.

#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/env.h"
#include "web/board_state.h"

namespace web {

using WindowTexts = std::pair<std::string, std::string>;  // From, To

class BoardStore {
public:
    static constexpr std::size_t kMaxWindows = 16;
    static constexpr std::size_t kWindowsPerAddress = 4;
    static constexpr std::chrono::minutes kWindowKeptFor{60};

    // The hour a window is kept, and the waits of the pass thread, are on `env`'s steady clock.
    BoardStore(WindowTexts defaultWindow, uchet::Env& env) : defaultWindow_(std::move(defaultWindow)), env_(env) {
        windows_[defaultWindow_];
    }

    const WindowTexts& defaultWindow() const { return defaultWindow_; }

    // The window's state, or nullptr while its first pass is pending (a new window is taken in
    // at once, making room as above). `client` is the asking client's address.
    std::shared_ptr<const BoardState> lookup(const WindowTexts& window, std::string_view client = {});

    // For the pass thread: every window, for a pass that falls due (dropping those nobody asked
    // for kWindowKeptFor); and one window still without a pass, the next in turn, if any.
    std::vector<WindowTexts> windowsToRun();
    std::optional<WindowTexts> nextPending();
    void publish(const WindowTexts& window, std::shared_ptr<const BoardState> state);
    std::shared_ptr<const BoardState> current(const WindowTexts& window) const;

    // Blocks the pass thread until `deadline` (on the Env's steady clock), a new window is asked
    // for, or stop(). Returns false after stop().
    bool waitUntil(uchet::Env::SteadyTime deadline);
    void stop();

private:
    using Clock = std::chrono::steady_clock;
    struct Entry {
        std::shared_ptr<const BoardState> state;
        std::string owner;  // the address that brought the window in
        Clock::time_point firstAsked{};
        Clock::time_point lastAsked{};
        bool askedAgain = false;
        bool handedOut = false;  // given to the pass thread by nextPending()
    };
    using Windows = std::map<WindowTexts, Entry>;

    void makeRoomFor(const std::string& client);

    WindowTexts defaultWindow_;
    uchet::Env& env_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    Windows windows_;
    // When each address last had a new window's first pass, for taking them in turn.
    std::map<std::string, Clock::time_point> firstPassGiven_;
    bool newWindow_ = false;
    bool stopped_ = false;
};

}  // namespace web
