#include "web/board_store.h"

namespace web {

std::shared_ptr<const BoardState> BoardStore::lookup(const WindowTexts& window) {
    std::lock_guard lock(mutex_);
    auto found = windows_.find(window);
    if (found == windows_.end()) {
        if (windows_.size() >= kMaxWindows) {
            auto oldest = windows_.end();
            for (auto it = windows_.begin(); it != windows_.end(); ++it) {
                if (it->first == defaultWindow_) continue;
                if (oldest == windows_.end() || it->second.lastAsked < oldest->second.lastAsked) oldest = it;
            }
            windows_.erase(oldest);  // kMaxWindows > 1: there is always another than the default
        }
        windows_.emplace(window, Entry{});
        newWindow_ = true;
        wake_.notify_one();
        return nullptr;
    }
    found->second.lastAsked = std::chrono::steady_clock::now();
    return found->second.state;
}

std::vector<WindowTexts> BoardStore::windowsToRun(bool pendingOnly) {
    std::lock_guard lock(mutex_);
    const auto now = std::chrono::steady_clock::now();
    std::vector<WindowTexts> windows;
    for (auto it = windows_.begin(); it != windows_.end();) {
        if (it->first != defaultWindow_ && now - it->second.lastAsked > kWindowKeptFor) {
            it = windows_.erase(it);
            continue;
        }
        if (!pendingOnly || !it->second.state) windows.push_back(it->first);
        ++it;
    }
    newWindow_ = false;
    return windows;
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

bool BoardStore::waitUntil(std::chrono::steady_clock::time_point deadline) {
    std::unique_lock lock(mutex_);
    wake_.wait_until(lock, deadline, [this] { return stopped_ || newWindow_; });
    return !stopped_;
}

void BoardStore::stop() {
    std::lock_guard lock(mutex_);
    stopped_ = true;
    wake_.notify_all();
}

}  // namespace web
