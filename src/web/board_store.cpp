#include "web/board_store.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <iterator>
#include <tuple>

#include <boost/asio/ip/address.hpp>

namespace web {

std::string clientOf(std::string_view address) {
    boost::system::error_code error;
    const auto parsed = boost::asio::ip::make_address(std::string(address), error);
    if (error) return std::string(address);
    if (parsed.is_v4()) return parsed.to_string();
    auto bytes = parsed.to_v6().to_bytes();
    if (parsed.is_loopback()) return "::1";
    for (std::size_t i = 8; i < bytes.size(); ++i) bytes[i] = 0;
    return boost::asio::ip::address_v6(bytes).to_string() + "/64";
}

namespace {

// The order in which windows give way (the lowest first): one that had its first pass a while
// ago and was never asked again, then one still waiting for its first pass or for its page to
// ask again, the most recently asked first within each (an older one is a page's about to ask
// again, or next for its first pass), then one asked again, the least recently asked first (a
// page that stopped polling).
template <typename Entry, typename Time>
auto givingWayRank(const Entry& entry, Time now, std::chrono::nanoseconds asksAgainWithin) {
    const auto since = entry.lastAsked.time_since_epoch();
    // Asked three times and more: a page that polls; one that stopped goes first.
    if (entry.asks >= 3) return std::tuple{3, since};
    // Asked twice: a page's, or a flood's random window come again; the newest goes first.
    if (entry.asks == 2) return std::tuple{2, -since};
    const bool awaitingItsPage = !entry.state || now - entry.passedAt < asksAgainWithin;
    return std::tuple{awaitingItsPage ? 1 : 0, -since};
}

// A count halved every `halfLife` from `at` to `now`.
double decayed(double count, std::chrono::steady_clock::time_point at, std::chrono::steady_clock::time_point now,
               std::chrono::nanoseconds halfLife) {
    if (now <= at) return count;
    return count * std::exp2(-std::chrono::duration<double>(now - at) / halfLife);
}

// Counts of new windows told apart by powers of two: two pages, or a page asking twice, tie, and
// are then told apart by their windows' asks; a flood brings in many times more.
int newWindowsClass(double count) { return count < 1 ? 0 : static_cast<int>(std::log2(count)) + 1; }

// Three places of a window's hash in a bit set of `words` words.
std::array<std::size_t, 3> placesOf(const WindowTexts& window, std::size_t words) {
    const std::size_t hash = std::hash<std::string>{}(window.first + '-' + window.second);
    const std::size_t bits = words * 64;
    return {hash % bits, (hash / bits * 0x9E3779B97F4A7C15ULL + hash) % bits, (hash ^ (hash >> 29)) * 31 % bits};
}

}  // namespace

void BoardStore::RecentlyDropped::rotate(Clock::time_point now) {
    if (now - since_ < kPageAsksAgainWithin) return;
    if (now - since_ >= 2 * kPageAsksAgainWithin) {
        std::fill(older_.begin(), older_.end(), 0);
    } else {
        older_.swap(current_);
    }
    std::fill(current_.begin(), current_.end(), 0);
    since_ = now;
}

void BoardStore::RecentlyDropped::add(const WindowTexts& window, Clock::time_point now) {
    rotate(now);
    for (const std::size_t bit : placesOf(window, kWords)) current_[bit / 64] |= std::uint64_t{1} << (bit % 64);
}

bool BoardStore::RecentlyDropped::holds(const WindowTexts& window, Clock::time_point now) {
    rotate(now);
    const auto in = [&](const std::vector<std::uint64_t>& set) {
        for (const std::size_t bit : placesOf(window, kWords)) {
            if (!(set[bit / 64] >> (bit % 64) & 1)) return false;
        }
        return true;
    };
    return in(current_) || in(older_);
}

double BoardStore::newWindowsOf(const std::string& client, Clock::time_point now) const {
    const auto found = newWindows_.find(client);
    return found == newWindows_.end() ? 0 : decayed(found->second.count, found->second.at, now, kPageAsksAgainWithin);
}

void BoardStore::countNewWindow(const std::string& client, Clock::time_point now) {
    auto found = newWindows_.find(client);
    if (found == newWindows_.end()) {
        if (newWindows_.size() >= kTrackedClients) {
            auto fewest = newWindows_.begin();
            for (auto it = newWindows_.begin(); it != newWindows_.end(); ++it) {
                if (newWindowsOf(it->first, now) < newWindowsOf(fewest->first, now)) fewest = it;
            }
            newWindows_.erase(fewest);
        }
        found = newWindows_.emplace(client, NewWindows{}).first;
    }
    found->second = {newWindowsOf(client, now) + 1, now};
}

std::shared_ptr<const BoardState> BoardStore::lookup(const WindowTexts& window, std::string_view client) {
    const uchet::MutexLock lock(mutex_);
    auto found = windows_.find(window);
    if (found == windows_.end()) {
        const std::string owner = clientOf(client);
        countNewWindow(owner, env_.steadyNow());
        makeRoomFor(owner);
        Entry entry;
        entry.owner = owner;
        entry.firstAsked = entry.lastAsked = env_.steadyNow();
        // A window dropped lately and asked again: a page's, asking again.
        entry.asks = dropped_.holds(window, entry.firstAsked) ? 2 : 1;
        entry.askedAgain = entry.asks > 1;
        windows_.emplace(window, std::move(entry));
        newWindow_ = true;
        wake_.notify_one();
        return nullptr;
    }
    Entry& entry = found->second;
    entry.lastAsked = env_.steadyNow();
    entry.askedAgain = true;
    ++entry.asks;
    return entry.state;
}

void BoardStore::makeRoomFor(const std::string& client) {
    // The share a window counts in: its client's, or, once a page polls it (asked three times
    // and more), its own, so that the pages behind one proxy address keep their windows beside
    // each other and the windows that address brings in make room among themselves (a line
    // break is in no address).
    const auto shareOf = [](const WindowTexts& window, const Entry& entry) {
        return entry.asks >= 3 ? "\n" + window.first + "\n" + window.second : entry.owner;
    };
    std::map<std::string, std::size_t> held;
    for (const auto& [window, entry] : windows_) {
        if (window != defaultWindow_) ++held[shareOf(window, entry)];
    }
    // The clients whose windows may give way: the asking one's own when it holds its share,
    // else, in a full store, those holding the most; among them the client bringing in most new
    // windows lately, then the window ranked lowest goes, whichever client it is (never by the
    // order of their addresses).
    std::size_t most = 0;
    if (held[client] >= kWindowsPerAddress) {
        most = held[client];
    } else if (windows_.size() >= kMaxWindows) {
        for (const auto& [owner, count] : held) most = std::max(most, count);
    } else {
        return;
    }
    const auto now = env_.steadyNow();
    // Called under the lock this function holds (a lambda's body is checked as a function of its own).
    const auto rank = [&](const Entry& entry) REQUIRES(mutex_) {
        return std::pair{-newWindowsClass(newWindowsOf(entry.owner, now)),
                         givingWayRank(entry, now, kPageAsksAgainWithin)};
    };
    auto victim = windows_.end();
    for (auto it = windows_.begin(); it != windows_.end(); ++it) {
        const std::string share = shareOf(it->first, it->second);
        if (it->first == defaultWindow_ || held[share] != most) continue;
        if (held[client] >= kWindowsPerAddress && share != client) continue;
        if (victim == windows_.end() || rank(it->second) < rank(victim->second)) victim = it;
    }
    if (victim == windows_.end()) return;
    if (!victim->second.askedAgain) dropped_.add(victim->first, now);
    windows_.erase(victim);
}

std::vector<WindowTexts> BoardStore::windowsToRun() {
    const uchet::MutexLock lock(mutex_);
    const auto now = env_.steadyNow();
    std::vector<WindowTexts> windows;
    for (auto it = windows_.begin(); it != windows_.end();) {
        if (it->first != defaultWindow_ && now - it->second.lastAsked > kWindowKeptFor) {
            it = windows_.erase(it);
            continue;
        }
        windows.push_back(it->first);
        ++it;
    }
    newWindow_ = false;
    return windows;
}

std::optional<WindowTexts> BoardStore::nextPending() {
    const uchet::MutexLock lock(mutex_);
    newWindow_ = false;
    const auto now = env_.steadyNow();
    // The clients bringing in fewest new windows lately first (a page's one before a flood's
    // many), then the client whose last first pass lies furthest back, so that every client has
    // its share (a flood's random windows that come again must not go before another client's
    // new one); within it a window asked again (a page's) before those asked once, then the one
    // asked first.
    const auto given = [this](const std::string& owner) REQUIRES(mutex_) {
        const auto found = firstPassGiven_.find(owner);
        return found == firstPassGiven_.end() ? Clock::time_point::min() : found->second;
    };
    auto next = windows_.end();
    for (auto it = windows_.begin(); it != windows_.end(); ++it) {
        if (it->second.state || it->second.handedOut) continue;
        const auto turn = [&](const Entry& e) REQUIRES(mutex_) {
            return std::tuple{newWindowsClass(newWindowsOf(e.owner, now)), given(e.owner), !e.askedAgain, e.firstAsked};
        };
        if (next == windows_.end() || turn(it->second) < turn(next->second)) next = it;
    }
    // Only addresses that still hold a window keep their turn.
    for (auto it = firstPassGiven_.begin(); it != firstPassGiven_.end();) {
        bool holds = false;
        for (const auto& [window, entry] : windows_) holds = holds || entry.owner == it->first;
        it = holds ? std::next(it) : firstPassGiven_.erase(it);
    }
    if (next == windows_.end()) return std::nullopt;
    next->second.handedOut = true;
    firstPassGiven_[next->second.owner] = now;
    return next->first;
}

void BoardStore::publish(const WindowTexts& window, std::shared_ptr<const BoardState> state) {
    const uchet::MutexLock lock(mutex_);
    auto found = windows_.find(window);
    if (found == windows_.end()) return;
    if (!found->second.state) found->second.passedAt = env_.steadyNow();
    found->second.state = std::move(state);
}

std::shared_ptr<const BoardState> BoardStore::current(const WindowTexts& window) const {
    const uchet::MutexLock lock(mutex_);
    auto found = windows_.find(window);
    return found == windows_.end() ? nullptr : found->second.state;
}

bool BoardStore::waitUntil(uchet::Env::SteadyTime deadline) {
    uchet::MutexLock lock(mutex_);
    // Waited as a length from now on the Env's clock, which may be another than the machine's.
    const auto until = std::chrono::steady_clock::now() + (deadline - env_.steadyNow());
    while (!stopped_ && !newWindow_) {
        if (lock.waitUntil(wake_, until) == std::cv_status::timeout) break;
    }
    return !stopped_;
}

void BoardStore::stop() {
    const uchet::MutexLock lock(mutex_);
    stopped_ = true;
    wake_.notify_all();
}

}  // namespace web
