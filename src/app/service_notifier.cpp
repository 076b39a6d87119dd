#include "app/service_notifier.h"

#include <algorithm>
#include <cstddef>

#include <cstdlib>
#include <cstring>
#include <utility>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include "cli/whole_number.h"

namespace app {
namespace {

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

}  // namespace

WatchdogSetting readWatchdogSetting(const std::string& usec, const std::string& pid, long long ownPid) {
    WatchdogSetting setting;
    const auto process = cli::readWholeNumber<long long>(pid, 1);
    if (!pid.empty() && !process) {
        setting.warnings.push_back("WATCHDOG_PID '" + pid.substr(0, 64) +
                                   "' is not a process id; the watchdog is taken as this process's");
    }
    if (process && *process != ownPid) return setting;  // a parent's, inherited
    if (usec.empty()) return setting;
    if (const auto value = cli::readWholeNumber<long long>(usec, 1)) {
        setting.usec = *value;
    } else {
        setting.warnings.push_back("WATCHDOG_USEC '" + usec.substr(0, 64) +
                                   "' is not a positive whole number of microseconds; no watchdog keep-alive is sent");
    }
    return setting;
}

ServiceNotifier::ServiceNotifier(QObject* parent) : QObject(parent) {
    socketPath_ = environment("NOTIFY_SOCKET");
    if (socketPath_.size() < 2 || (socketPath_[0] != '/' && socketPath_[0] != '@')) socketPath_.clear();
    WatchdogSetting watchdog = readWatchdogSetting(environment("WATCHDOG_USEC"), environment("WATCHDOG_PID"),
                                                   static_cast<long long>(::getpid()));
    watchdogUsec_ = watchdog.usec;
    warnings_ = std::move(watchdog.warnings);
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, [this] { send("WATCHDOG=1"); });
}

void ServiceNotifier::ready() {
    if (!active()) return;
    send("READY=1");
    if (watchdogUsec_ > 0) {
        // Half the watchdog time, as systemd advises; at least a millisecond.
        const long long ms = std::max(1LL, watchdogUsec_ / 2000);
        // 30000000 microseconds give 15000 ms; the upper bound keeps a huge value within int.
        timer_.start(static_cast<int>(std::min(ms, 1LL << 30)));
    }
}

void ServiceNotifier::stopping() {
    timer_.stop();
    if (active()) send("STOPPING=1");
}

bool ServiceNotifier::send(std::string_view state) const {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (socketPath_.empty() || socketPath_.size() >= sizeof address.sun_path) return false;
    std::memcpy(address.sun_path, socketPath_.data(), socketPath_.size());
    if (address.sun_path[0] == '@') address.sun_path[0] = '\0';  // the abstract namespace
    const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + socketPath_.size());
    const int fd = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    const ssize_t sent =
        ::sendto(fd, state.data(), state.size(), MSG_NOSIGNAL, reinterpret_cast<const sockaddr*>(&address), length);
    ::close(fd);
    return sent == static_cast<ssize_t>(state.size());
}

}  // namespace app
