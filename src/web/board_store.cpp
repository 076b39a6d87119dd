#include "web/board_store.h"

#include <iterator>

namespace web {

std::shared_ptr<const BoardState> BoardStore::lookup(const WindowTexts& window, std::string_view client) {
    std::lock_guard lock(mutex_);
    auto found = windows_.find(window);
    if (found == windows_.end()) {
        const std::string owner(client);
        makeRoomFor(owner);
        Entry entry;
        entry.owner = owner;
        entry.firstAsked = entry.lastAsked = env_.steadyNow();
        windows_.emplace(window, std::move(entry));
        newWindow_ = true;
        wake_.notify_one();
        return nullptr;
    }
    Entry& entry = found->second;
    entry.lastAsked = env_.steadyNow();
    entry.askedAgain = true;
    return entry.state;
}

void BoardStore::makeRoomFor(const std::string& client) {
    std::map<std::string, std::size_t> held;
    for (const auto& [window, entry] : windows_) {
        if (window != defaultWindow_) ++held[entry.owner];
    }
    std::string giving;  // whose window goes
    if (held[client] >= kWindowsPerAddress) {
        giving = client;
    } else if (windows_.size() >= kMaxWindows) {
        std::size_t most = 0;
        for (const auto& [owner, count] : held) {
            if (count > most) {
                most = count;
                giving = owner;
            }
        }
    } else {
        return;
    }
    auto victim = windows_.end();
    for (auto it = windows_.begin(); it != windows_.end(); ++it) {
        if (it->first == defaultWindow_ || it->second.owner != giving) continue;
        const auto rank = [](const Entry& e) { return std::pair{e.askedAgain, e.lastAsked}; };
        if (victim == windows_.end() || rank(it->second) < rank(victim->second)) victim = it;
    }
    if (victim != windows_.end()) windows_.erase(victim);  // `giving` holds at least one window
}

std::vector<WindowTexts> BoardStore::windowsToRun() {
    std::lock_guard lock(mutex_);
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
    std::lock_guard lock(mutex_);
    newWindow_ = false;
    // The address whose last first pass lies furthest back goes first; within it, the window
    // asked first.
    const auto given = [this](const std::string& owner) {
        const auto found = firstPassGiven_.find(owner);
        return found == firstPassGiven_.end() ? Clock::time_point::min() : found->second;
    };
    auto next = windows_.end();
    for (auto it = windows_.begin(); it != windows_.end(); ++it) {
        if (it->second.state || it->second.handedOut) continue;
        const auto turn = [&](const Entry& e) { return std::pair{given(e.owner), e.firstAsked}; };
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
    firstPassGiven_[next->second.owner] = env_.steadyNow();
    return next->first;
}

void BoardStore::publish(const WindowTexts& window, std::shared_ptr<const BoardState> state) {
    std::lock_guard lock(mutex_);
    auto found = windows_.find(window);
    if (found != windows_.end()) found->second.state = std::move(state);
}

std::shared_ptr<const BoardState> BoardStore::current(const WindowTexts& window) const {
    std::lock_guard lock(mutex_);
    auto found = windows_.find(window);
    return found == windows_.end() ? nullptr : found->second.state;
}

bool BoardStore::waitUntil(uchet::Env::SteadyTime deadline) {
    std::unique_lock lock(mutex_);
    // Waited as a length from now on the Env's clock, which may be another than the machine's.
    wake_.wait_for(lock, deadline - env_.steadyNow(), [this] { return stopped_ || newWindow_; });
    return !stopped_;
}

void BoardStore::stop() {
    std::lock_guard lock(mutex_);
    stopped_ = true;
    wake_.notify_all();
}

}  // namespace web
