#pragma once

// One board per display and user: a second `uchet` would draw a second board over the first.
// The lock is an flock on a file in $XDG_RUNTIME_DIR (the user's own, cleared at logout), held
// while the process lives and dropped by the kernel however it ends.

#include <optional>
#include <string>

namespace app {

class InstanceLock {
public:
    enum class State { Held, Taken, NoRuntimeDirectory };

    // Tries to take the lock for `display` (the DISPLAY or WAYLAND_DISPLAY text).
    InstanceLock(const std::string& runtimeDirectory, const std::string& display);
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    State state() const { return state_; }
    const std::string& path() const { return path_; }

    // The lock file's name for a display: "uchet-display-:0.lock", slashes made safe.
    static std::string fileName(const std::string& display);

private:
    State state_ = State::NoRuntimeDirectory;
    std::string path_;
    int fd_ = -1;
};

}  // namespace app
