#pragma once

// SIGTERM (systemd stopping the unit), SIGINT (Ctrl+C) and SIGHUP (the session ending) end the
// board as «Выход» does, from its event loop: the handler only writes a byte into a socket
// pair, whose other end the loop watches.

#include <QObject>

class QSocketNotifier;

namespace app {

class StopSignals : public QObject {
    Q_OBJECT
public:
    // Installs the handlers; one object per process.
    explicit StopSignals(QObject* parent = nullptr);
    ~StopSignals() override;

    // A stop signal has arrived (also before the event loop ran).
    bool requested() const { return requested_; }

signals:
    void stopRequested(int signalNumber);

private:
    void readSignal();

    QSocketNotifier* notifier_ = nullptr;
    bool requested_ = false;
};

}  // namespace app
