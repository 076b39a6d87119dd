/*
 * Carries process signals into the Qt event loop through a socket pair shared by the handler and
 * the object. The constructor makes the pair before it installs the handlers, and the destructor
 * removes the handlers before it closes the pair, so the handler has an open descriptor to write
 * to.
 */
#include "app/stop_signals.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <stdexcept>

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace app {
namespace {

constexpr int kStopSignals[] = {SIGTERM, SIGINT, SIGHUP};
int pair[2] = {-1, -1};  // [0] written by the handler, [1] read by the loop

extern "C" void onStopSignal(int signalNumber) {
    // write may change errno, and the interrupted code may be about to read its own value.
    const int saved = errno;
    const unsigned char byte = static_cast<unsigned char>(signalNumber);
    [[maybe_unused]] const ssize_t written = ::write(pair[0], &byte, 1);  // full pipe: a stop is pending anyway
    errno = saved;
}

}  // namespace

StopSignals::StopSignals(QObject* parent) : QObject(parent) {
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, pair) != 0)
        throw std::runtime_error("cannot make the socket pair for the stop signals");
    notifier_ = new QSocketNotifier(pair[1], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &StopSignals::readSignal);
    struct sigaction action {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signalNumber : kStopSignals) sigaction(signalNumber, &action, nullptr);
}

StopSignals::~StopSignals() {
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    // From here on a stop signal has its default action again and ends the process.
    for (int signalNumber : kStopSignals) sigaction(signalNumber, &action, nullptr);
    delete notifier_;
    ::close(pair[0]);
    ::close(pair[1]);
    pair[0] = pair[1] = -1;
}

void StopSignals::readSignal() {
    unsigned char byte = 0;
    // The socket is non-blocking, so the read fails once it is empty; signals that arrived
    // together are each emitted.
    while (::read(pair[1], &byte, 1) == 1) {
        requested_ = true;
        emit stopRequested(byte);
    }
}

}  // namespace app
