#pragma once

// The states of the shift windows the service shows, shared between the one pass thread
// (which alone runs passes) and the requests (which only read what was published). The
// default window is always run and never dropped; another window is run from the first
// request that asks for it, and dropped after an hour nobody asked, or when a newer one needs
// its room: a window is never refused.
//
// One client must not be able to push out the windows others keep polling. Each window
// belongs to the client that brought it in: its address, where each IPv6 /64 is one client, as
// one site holds it. (The loopback addresses are not one: the hall PC's own page and any local
// program would then share one client's windows, and a local flood would take the page's.)
// A client that already holds kWindowsPerAddress windows makes room among its own; a window a
// page polls (asked three times and more) counts in a share of its own, not its client's, so
// that the pages behind one proxy address keep their windows beside each other. When the
// whole store is full, the clients holding the most windows give way, and of them first the
// client that brought in the most new windows lately (a page brings in one and asks it again;
// a flood brings in new ones without end), so that sixteen flooding addresses holding one
// window each cannot push out a page's single new window. Within those, in this order: a window asked once that had its
// first pass kPageAsksAgainWithin ago or more; one asked once still waiting for its first pass or for its page to ask
// again (a page asks again within its interval, a second later while pending); one asked twice (a page's, or a flood's
// random window come again), the most recently asked first in these three (an older one is a
// page's about to ask again, or the next for its first pass); then one asked three times or
// more (a polling page's), the least recently asked first: never by the text of the addresses.
// A window dropped lately and asked for again is known for a page's, asked twice, so that a
// page that starts during a flood gets its window at its second ask. New windows get their
// first pass in turn by client (within one, a window asked again first), so that each client
// has its share of first passes and one asking many cannot keep another's waiting behind its own.

#include <chrono>
#include <cstdint>
#include <condition_variable>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/env.h"
#include "core/mutex.h"
#include "web/board_state.h"

namespace web {

using WindowTexts = std::pair<std::string, std::string>;  // From, To

// The client an address stands for in the store: the /64 ("2001:db8:1:2::/64") of an IPv6
// address, else the address itself.
std::string clientOf(std::string_view address);

class BoardStore {
public:
    static constexpr std::size_t kMaxWindows = 16;
    static constexpr std::size_t kWindowsPerAddress = 4;
    static constexpr std::chrono::minutes kWindowKeptFor{60};
    // A page asks again within this of its window's first pass (a second after the pending
    // answer): till then a window asked once is taken for a page's.
    static constexpr std::chrono::seconds kPageAsksAgainWithin{5};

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
        Clock::time_point passedAt{};  // when its first pass was published
        std::uint64_t asks = 1;
        bool askedAgain = false;
        bool handedOut = false;  // given to the pass thread by nextPending()
    };
    using Windows = std::map<WindowTexts, Entry>;

    // A window must be brought in for `client`: drops one as the order above says, if room is needed.
    void makeRoomFor(const std::string& client) REQUIRES(mutex_);

    // How many new windows each client brought in lately, halving every kPageAsksAgainWithin:
    // about 1 for a page, hundreds for a flood. Kept for kTrackedClients clients at most (the
    // ones bringing in fewest are forgotten first: they are the pages, counted 0 again).
    static constexpr std::size_t kTrackedClients = 256;
    struct NewWindows {
        double count = 0;
        Clock::time_point at{};
    };
    double newWindowsOf(const std::string& client, Clock::time_point now) const REQUIRES(mutex_);
    void countNewWindow(const std::string& client, Clock::time_point now) REQUIRES(mutex_);

    // The windows dropped lately without being asked again, remembered approximately in fixed
    // memory whatever the flood (two bit sets of hashes, each kept for kPageAsksAgainWithin):
    // one asked for again soon after it was dropped is a page's, asking again.
    class RecentlyDropped {
    public:
        void add(const WindowTexts& window, Clock::time_point now);
        bool holds(const WindowTexts& window, Clock::time_point now);

    private:
        static constexpr std::size_t kWords = (std::size_t{1} << 23) / 64;  // 8 Mbit, 1 MiB each
        void rotate(Clock::time_point now);
        std::vector<std::uint64_t> current_ = std::vector<std::uint64_t>(kWords), older_ = current_;
        Clock::time_point since_{};
    };

    const WindowTexts defaultWindow_;
    uchet::Env& env_;
    mutable uchet::Mutex mutex_;
    std::condition_variable wake_;  // a new window was asked for, or stop()
    Windows windows_ GUARDED_BY(mutex_);
    // When each address last had a new window's first pass, for taking them in turn.
    std::map<std::string, Clock::time_point> firstPassGiven_ GUARDED_BY(mutex_);
    std::map<std::string, NewWindows> newWindows_ GUARDED_BY(mutex_);
    RecentlyDropped dropped_ GUARDED_BY(mutex_);
    bool newWindow_ GUARDED_BY(mutex_) = false;
    bool stopped_ GUARDED_BY(mutex_) = false;
};

}  // namespace web
