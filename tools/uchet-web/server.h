#pragma once

// The HTTP side of uchet-web, on Boost.Beast: one I/O thread runs every connection
// asynchronously, so connections that stall hold no thread; each answer comes from Respond().

#include <cstddef>
#include <memory>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>

#include "access_log.h"
#include "site.h"

namespace web {

struct ServerLimits {
    std::size_t maxConnections = 512;      // more are closed at once
    std::size_t maxHeaderBytes = 8192;     // request line and all header fields
    std::size_t maxHeaderFields = 64;
    int requestTimeoutSeconds = 10;        // to read one whole request
    int idleTimeoutSeconds = 30;           // a kept-alive connection waiting for its next request
    int writeTimeoutSeconds = 10;
};

class Server {
public:
    // Binds and listens; throws boost::system::system_error when it cannot. Each answer goes to
    // `accessLog` when there is one; it must outlive the server.
    Server(boost::asio::io_context& io, const boost::asio::ip::tcp::endpoint& endpoint, const Site& site,
           ServerLimits limits = {}, const AccessLog* accessLog = nullptr);
    ~Server();

    boost::asio::ip::tcp::endpoint localEndpoint() const;
    void start();
    void stop();  // no new connections; open ones end with their current exchange

    struct Impl;  // shared with the connections, which may outlive a stopped server

private:
    std::shared_ptr<Impl> impl_;
};

}  // namespace web
