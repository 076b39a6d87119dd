#pragma once

// The service manager's notifications (the sd_notify datagram protocol, in the few lines it
// takes): READY=1 as soon as the board starts, WATCHDOG=1 from its event loop at half the
// unit's WatchdogSec=, STOPPING=1 on the way out. A board stuck in a pass sends no keep-alive
// and systemd restarts it. Without NOTIFY_SOCKET (not started by systemd) it does nothing.

#include <QObject>
#include <QTimer>

#include <string>
#include <string_view>
#include <vector>

namespace app {

// The watchdog the service manager asks for, from WATCHDOG_USEC and WATCHDOG_PID as given
// (empty when unset): the keep-alive is for the process `ownPid` only, not for children that
// inherit the variables. A value that is not a positive whole number (WATCHDOG_USEC) or a
// process id (WATCHDOG_PID) is named in a warning for the journal: a malformed WATCHDOG_USEC
// means no keep-alive, a malformed WATCHDOG_PID is read as unset.
struct WatchdogSetting {
    long long usec = 0;  // 0: no keep-alive
    std::vector<std::string> warnings;
};
WatchdogSetting readWatchdogSetting(const std::string& usec, const std::string& pid, long long ownPid);

class ServiceNotifier : public QObject {
    Q_OBJECT
public:
    // Reads NOTIFY_SOCKET, WATCHDOG_USEC and WATCHDOG_PID from the environment.
    explicit ServiceNotifier(QObject* parent = nullptr);

    bool active() const { return !socketPath_.empty(); }
    // The keep-alive interval, 0 when the unit has no watchdog.
    int keepAliveMs() const { return timer_.isActive() ? timer_.interval() : 0; }
    // What was wrong with the watchdog's variables, for the journal (see readWatchdogSetting).
    const std::vector<std::string>& warnings() const { return warnings_; }

    // Sends "READY=1" and starts the keep-alive.
    void ready();
    void stopping();

    // One datagram to the socket; false when it could not be sent.
    bool send(std::string_view state) const;

private:
    std::string socketPath_;
    QTimer timer_;
    long long watchdogUsec_ = 0;
    std::vector<std::string> warnings_;
};

}  // namespace app
