#include <boost/asio/signal_set.hpp>

#include <csignal>

#include "stop_requests.h"

namespace uchet_web {
namespace {

struct Signals {
    explicit Signals(boost::asio::io_context& io) : stopping(io, SIGINT, SIGTERM), reload(io, SIGHUP) {}
    boost::asio::signal_set stopping;
    boost::asio::signal_set reload;
    std::function<void()> awaitReload;
};

}  // namespace

std::shared_ptr<void> awaitStopRequests(boost::asio::io_context& io, std::function<void()> stop,
                                        std::function<void()> reopen) {
    auto signals = std::make_shared<Signals>(io);
    signals->stopping.async_wait([stop](const boost::system::error_code&, int) { stop(); });
    std::signal(SIGPIPE, SIG_IGN);
    Signals* held = signals.get();
    held->awaitReload = [held, reopen] {
        held->reload.async_wait([held, reopen](const boost::system::error_code& error, int) {
            if (error) return;
            reopen();
            held->awaitReload();
        });
    };
    held->awaitReload();
    return signals;
}

}  // namespace uchet_web
