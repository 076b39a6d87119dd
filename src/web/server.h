#pragma once

// The HTTP side of uchet-web, on Boost.Beast: one I/O thread runs every connection
// asynchronously, so connections that stall hold no thread; each answer comes from Respond().
// The answers that read the tables are made on a small pool of workers instead, so that the
// board, /metrics and /healthz are answered from memory however long a history takes.

#include <chrono>
#include <cstddef>
#include <memory>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>

#include "web/access_log.h"
#include "web/host_names.h"
#include "web/site.h"

namespace web {

struct ServerLimits {
    // When all are open, a new one takes the place of one from the address holding the most:
    // one waiting for a request (kept alive between requests before one still sending its
    // first) or stuck for a second in a write its client does not read, the longest so first;
    // with none such, one being answered of an address holding more than the new one's; else
    // the new one is closed at once.
    std::size_t maxConnections = 512;
    std::size_t maxConnectionsPerAddress = 32;  // from one client address: more are closed at once
    std::size_t maxHeaderBytes = 8192;          // request line and all header fields
    std::size_t maxHeaderFields = 64;
    int requestTimeoutSeconds = 10;  // to read one whole request
    int idleTimeoutSeconds = 30;     // a kept-alive connection waiting for its next request
    int writeTimeoutSeconds = 10;
    // The three timeouts above, for a read or a write begun while three quarters of the places
    // are taken.
    int crowdedTimeoutSeconds = 2;
    // Threads for the answers that read the tables. This is where the bound of the threads
    // reading tables at once is set: each answer reads its lines side by side, one thread each
    // (history::ScanSharing), so at most tableWorkers × stats::kLineCount = 4 × 2 = 8, whatever
    // the flood; uchet-web --help and the README's service part say so.
    std::size_t tableWorkers = 4;
    std::size_t tableQueue = 16;     // such requests waiting for a worker; more get 503
    int tableQueueWaitSeconds = 10;  // one waiting longer gets 503 instead of its answer
};

class Server {
public:
    // Binds and listens; throws boost::system::system_error when it cannot. Requests whose Host
    // is not one of `hosts` are refused with 400. Each answer goes to `accessLog` when there is
    // one; it must outlive the server.
    Server(boost::asio::io_context& io, const boost::asio::ip::tcp::endpoint& endpoint, const Site& site,
           HostNames hosts, ServerLimits limits = {}, AccessLog* accessLog = nullptr);
    ~Server();
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    boost::asio::ip::tcp::endpoint localEndpoint() const;
    void start();
    // No new connections, no more table work; open ones end with their current exchange. On the
    // I/O thread (the connections of the dropped table work end here); it does not wait for
    // the table work under way, which may be stuck on a hung share.
    void stop();
    // After stop() and once the I/O thread has returned: waits at most `bound` for the table
    // work under way. False when some still runs; the process must then end with std::_Exit,
    // as that work still uses the site.
    bool joinWorkers(std::chrono::milliseconds bound);

    struct Impl;  // shared with the connections, which may outlive a stopped server

private:
    std::shared_ptr<Impl> impl_;
};

}  // namespace web
