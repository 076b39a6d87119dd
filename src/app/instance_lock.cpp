#include "app/instance_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace app {

std::string InstanceLock::fileName(const std::string& display) {
    std::string name = "uchet-display-";
    for (char c : display) name += (c == '/' || c == '\0') ? '_' : c;
    return name + ".lock";
}

InstanceLock::InstanceLock(const std::string& runtimeDirectory, const std::string& display) {
    if (runtimeDirectory.empty() || runtimeDirectory.front() != '/') return;
    path_ = runtimeDirectory + "/" + fileName(display);
    // Never follows a link planted under the name; only the user can write the directory.
    fd_ = ::open(path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd_ < 0) {
        state_ = State::Taken;  // a name that cannot be opened is as good as another board's
        return;
    }
    state_ = ::flock(fd_, LOCK_EX | LOCK_NB) == 0 ? State::Held : State::Taken;
}

InstanceLock::~InstanceLock() {
    if (fd_ >= 0) ::close(fd_);
}

}  // namespace app
