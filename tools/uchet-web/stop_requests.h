#pragma once

#include <boost/asio/io_context.hpp>

#include <functional>
#include <memory>

namespace uchet_web {

// Runs `stop` on the I/O thread when the service is asked to stop (SIGINT, SIGTERM; on Windows
// Ctrl+C, Ctrl+Break and the console's closing), and `reopen` there on SIGHUP (the unit's
// reload, logrotate's postrotate; Windows has none). A write to a closed socket fails instead of
// ending the process (SIGPIPE ignored). Holds while the result lives. One implementation per
// platform (stop_requests_posix.cpp, stop_requests_windows.cpp).
std::shared_ptr<void> awaitStopRequests(boost::asio::io_context& io, std::function<void()> stop,
                                        std::function<void()> reopen);

}  // namespace uchet_web
