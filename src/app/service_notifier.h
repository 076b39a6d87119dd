#pragma once

// The service manager's notifications (the sd_notify datagram protocol, in the few lines it
// takes): READY=1 as soon as the board starts, WATCHDOG=1 from its event loop at half the
// unit's WatchdogSec=, STOPPING=1 on the way out. A board stuck in a pass sends no keep-alive
// and systemd restarts it. Without NOTIFY_SOCKET (not started by systemd) it does nothing.

#include <QObject>
#include <QTimer>

#include <string>
#include <string_view>

namespace app {

class ServiceNotifier : public QObject {
    Q_OBJECT
public:
    // Reads NOTIFY_SOCKET, WATCHDOG_USEC and WATCHDOG_PID from the environment.
    explicit ServiceNotifier(QObject* parent = nullptr);

    bool active() const { return !socketPath_.empty(); }
    // The keep-alive interval, 0 when the unit has no watchdog.
    int keepAliveMs() const { return timer_.isActive() ? timer_.interval() : 0; }

    // Sends "READY=1" and starts the keep-alive.
    void ready();
    void stopping();

    // One datagram to the socket; false when it could not be sent.
    bool send(std::string_view state) const;

private:
    std::string socketPath_;
    QTimer timer_;
    long long watchdogUsec_ = 0;
};

}  // namespace app
