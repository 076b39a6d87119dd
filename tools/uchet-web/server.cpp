#include "server.h"

#include <chrono>
#include <list>
#include <map>
#include <optional>
#include <string>

#include <boost/asio/post.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include "web/unmapped_address.h"
#include "web/worker_pool.h"

namespace web {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;

namespace {
class Session;
}

struct Server::Impl : std::enable_shared_from_this<Server::Impl> {
    Impl(asio::io_context& context, const tcp::endpoint& endpoint, const Site& served, HostNames names,
         ServerLimits bounds, AccessLog* log)
        : io(context),
          acceptor(context),
          site(served),
          hosts(std::move(names)),
          limits(bounds),
          accessLog(log),
          workers(served.env, bounds.tableWorkers, bounds.tableQueue) {
        acceptor.open(endpoint.protocol());
        acceptor.set_option(asio::socket_base::reuse_address(true));
        acceptor.bind(endpoint);
        acceptor.listen(asio::socket_base::max_listen_connections);
    }

    void accept();
    // When every place is taken: ends the connection that has waited longest for a request,
    // one kept alive between requests before one still sending its first. False when none
    // waits (all are being answered).
    bool makeRoom();
    // Whether the places are nearly all taken: reads are then given shorter timeouts, so that
    // connections that send nothing leave sooner.
    bool crowded() const { return openConnections * 4 >= limits.maxConnections * 3; }

    asio::io_context& io;
    tcp::acceptor acceptor;
    const Site& site;
    const HostNames hosts;
    ServerLimits limits;
    AccessLog* accessLog;
    WorkerPool workers;
    // Touched on the I/O thread only.
    std::size_t openConnections = 0;
    std::map<asio::ip::address, std::size_t> connectionsFrom;
    // The connections waiting for (the rest of) a request, longest waiting first.
    std::list<Session*> waiting;
};

namespace {

// The client's address, an IPv4 one also when it came mapped into IPv6.
asio::ip::address clientAddress(const tcp::socket& socket) {
    beast::error_code error;
    return unmappedAddress(socket.remote_endpoint(error).address());
}

// The fields of a request that may stand once only, and only in one form, or it is refused:
// two Hosts or a Transfer-Encoding other than chunked would let a proxy and this service read
// different requests in the same bytes, and of two Authorizations a proxy may check one and
// this service the other. The reason, or empty when the request may be answered.
template <typename Request>
std::string framingProblem(const Request& request, const HostNames& hosts, const asio::ip::address& reachedAt) {
    std::size_t hostFields = 0;
    std::size_t transferEncodings = 0;
    std::size_t authorizations = 0;
    std::string_view host;
    std::string_view transferEncoding;
    for (const auto& field : request) {
        if (field.name() == http::field::host) {
            ++hostFields;
            host = std::string_view(field.value().data(), field.value().size());
        } else if (field.name() == http::field::transfer_encoding) {
            ++transferEncodings;
            transferEncoding = std::string_view(field.value().data(), field.value().size());
        } else if (field.name() == http::field::authorization) {
            ++authorizations;
        }
    }
    if (transferEncodings > 1 ||
        (transferEncodings == 1 &&
         !beast::iequals(beast::string_view(transferEncoding.data(), transferEncoding.size()), "chunked"))) {
        return "Only \"Transfer-Encoding: chunked\" is understood";
    }
    if (hostFields != 1) return "A request needs one Host header field";
    if (authorizations > 1) return "A request may have one Authorization header field only";
    if (!hosts.allows(host, reachedAt)) return "This service is not reached by that host name";
    return {};
}

class Session : public std::enable_shared_from_this<Session> {
public:
    Session(tcp::socket socket, std::shared_ptr<Server::Impl> server, asio::ip::address client)
        : stream_(std::move(socket)),
          buffer_(server->limits.maxHeaderBytes + 1024),
          server_(std::move(server)),
          client_(std::move(client)) {
        ++server_->openConnections;
        ++server_->connectionsFrom[client_];
        address_ = client_.to_string();
        beast::error_code error;
        reachedAt_ = stream_.socket().local_endpoint(error).address();
    }
    ~Session() {
        leaveWaiting();
        releasePlace();
    }

    void start() { read(false); }

    bool keptAlive() const { return keptAlive_; }
    // Ends the connection while it waits for a request, to give its place to a new one: it is
    // told by its end of stream, as at an idle timeout.
    void makeWayForAnother() {
        leaveWaiting();
        releasePlace();  // now: the session itself ends only when its aborted read returns
        evicted_ = true;
        close();
    }

private:
    void read(bool keptAlive) {
        parser_.emplace();
        parser_->header_limit(static_cast<std::uint32_t>(server_->limits.maxHeaderBytes));
        parser_->body_limit(0);
        const ServerLimits& limits = server_->limits;
        int timeoutSeconds = keptAlive ? limits.idleTimeoutSeconds : limits.requestTimeoutSeconds;
        if (server_->crowded()) timeoutSeconds = std::min(timeoutSeconds, limits.crowdedTimeoutSeconds);
        stream_.expires_after(std::chrono::seconds(timeoutSeconds));
        keptAlive_ = keptAlive;
        waitingAt_ = server_->waiting.insert(server_->waiting.end(), this);
        isWaiting_ = true;
        http::async_read(stream_, buffer_, *parser_,
                         [self = shared_from_this()](beast::error_code error, std::size_t) { self->onRead(error); });
    }

    void releasePlace() {
        if (!holdsPlace_) return;
        holdsPlace_ = false;
        --server_->openConnections;
        const auto it = server_->connectionsFrom.find(client_);
        if (it != server_->connectionsFrom.end() && --it->second == 0) server_->connectionsFrom.erase(it);
    }

    void leaveWaiting() {
        if (!isWaiting_) return;
        server_->waiting.erase(waitingAt_);
        isWaiting_ = false;
    }

    void onRead(beast::error_code error) {
        leaveWaiting();
        if (evicted_) return;  // closed already
        answering_ = {server_->site.env.steadyNow(), "-", "-", 0, 0};
        if (error == http::error::end_of_stream || error == beast::error::timeout || error == asio::error::eof ||
            error == asio::error::connection_reset || error == asio::error::operation_aborted) {
            close();
            return;
        }
        if (error) {
            // The request could not be read as HTTP: say why once, then close.
            const bool tooLarge = error == http::error::header_limit || error == http::error::buffer_overflow;
            const bool body = error == http::error::body_limit || error == http::error::unexpected_body;
            HttpResponse response = tooLarge
                                        ? errorResponse(431, "", "The request line or its header fields are too large")
                                    : body ? errorResponse(413, "", "A request body is not accepted")
                                           : errorResponse(400, "", "Malformed HTTP request: " + error.message());
            send(std::move(response), false, false);
            return;
        }
        const auto& request = parser_->get();
        std::size_t fields = 0;
        for (auto it = request.begin(); it != request.end(); ++it) ++fields;
        if (fields > server_->limits.maxHeaderFields) {
            send(errorResponse(431, "", "Too many header fields"), false, false);
            return;
        }
        const auto method = request.method_string();
        const auto target = request.target();
        answering_.method.assign(method.data(), method.size());
        answering_.target.assign(target.data(), target.size());
        if (const std::string problem = framingProblem(request, server_->hosts, reachedAt_); !problem.empty()) {
            send(errorResponse(400, "", problem), false, true);  // and closed: what follows is not trusted
            return;
        }
        const auto authorization = request[http::field::authorization];
        OwnedRequest owned{std::string(method.data(), method.size()), std::string(target.data(), target.size()),
                           std::string(authorization.data(), authorization.size()), address_};
        const bool keepAlive = request.keep_alive();
        if (answeredFromMemory(server_->site, owned.view())) {
            send(respond(server_->site, owned.view()), keepAlive, true);
            return;
        }
        toWorker(std::move(owned), keepAlive);
    }

    struct OwnedRequest {
        std::string method, target, authorization, client;
        HttpRequest view() const { return {method, target, authorization, client}; }
    };

    // The answer is made by a worker and sent from the I/O thread; nothing else of the
    // connection is touched meanwhile (no read is started until it is sent). One that waits
    // for a worker past its bound is answered 503 by the pool's timer, even while every worker
    // is stuck on a hung share.
    void toWorker(OwnedRequest request, bool keepAlive) {
        const auto deadline =
            server_->site.env.steadyNow() + std::chrono::seconds(server_->limits.tableQueueWaitSeconds);
        auto job = [self = shared_from_this(), request, keepAlive]() mutable {
            HttpResponse response;
            try {
                response = respond(self->server_->site, request.view());
            } catch (const std::exception&) {  // out of memory making it: the client still gets an answer
                response = {500, "text/plain; charset=utf-8", "Internal error\n", {}, request.method == "HEAD"};
            }
            const auto executor = self->stream_.get_executor();
            // The session goes along (moved, not copied), so that it always ends on the I/O thread.
            asio::post(executor, [self = std::move(self), keepAlive, response = std::move(response)]() mutable {
                self->send(std::move(response), keepAlive, true);
            });
        };
        // Its own copy of the session: the job is dropped first, on the timer's thread, and this
        // takes the session to the I/O thread.
        auto expired = [self = shared_from_this(), request, keepAlive]() mutable {
            HttpResponse response;
            try {
                response = busyResponse(request.view());
            } catch (const std::exception&) {
                response = {
                    503, "text/plain; charset=utf-8", "Busy\n", {{"Retry-After", "5"}}, request.method == "HEAD"};
            }
            const auto executor = self->stream_.get_executor();
            asio::post(executor, [self = std::move(self), keepAlive, response = std::move(response)]() mutable {
                self->send(std::move(response), keepAlive, true);
            });
        };
        if (!server_->workers.submit(std::move(job), deadline, std::move(expired))) {
            send(busyResponse(request.view()), keepAlive, true);
        }
    }

    void send(HttpResponse response, bool keepAlive, bool fromRequest) {
        response_ = {};
        response_.version(fromRequest ? parser_->get().version() : 11);
        response_.result(response.status);
        response_.set(http::field::content_type, response.contentType);
        for (const auto& [name, value] : response.headers) response_.set(name, value);
        response_.keep_alive(keepAlive);
        const std::size_t length = response.body.size();
        answering_.status = response.status;
        answering_.bytes = response.headOnly ? 0 : length;
        if (!response.headOnly) response_.body() = std::move(response.body);
        response_.content_length(length);
        stream_.expires_after(std::chrono::seconds(server_->limits.writeTimeoutSeconds));
        http::async_write(stream_, response_,
                          [self = shared_from_this()](beast::error_code error, std::size_t) { self->onWrite(error); });
    }

    void onWrite(beast::error_code error) {
        if (server_->accessLog) {
            const auto taken = server_->site.env.steadyNow() - answering_.started;
            server_->accessLog->write({address_, answering_.method, answering_.target, answering_.status,
                                       error ? 0 : answering_.bytes,
                                       std::chrono::duration_cast<std::chrono::microseconds>(taken)});
        }
        if (error || !response_.keep_alive()) {
            close();
            return;
        }
        read(true);
    }

    void close() {
        // Closed, it holds no place, even while a queued job still keeps the session.
        leaveWaiting();
        releasePlace();
        beast::error_code ignored;
        stream_.socket().shutdown(tcp::socket::shutdown_send, ignored);
        stream_.close();
    }

    beast::tcp_stream stream_;
    beast::flat_buffer buffer_;
    std::shared_ptr<Server::Impl> server_;
    asio::ip::address client_;
    asio::ip::address reachedAt_;  // this end's address: the one the client connected to
    // In the server's list of waiting connections while a read is under way.
    std::list<Session*>::iterator waitingAt_;
    bool isWaiting_ = false;
    bool keptAlive_ = false;  // the read under way is for a request after the first
    bool evicted_ = false;
    bool holdsPlace_ = true;  // counted in the server's open connections
    std::optional<http::request_parser<http::empty_body>> parser_;
    http::response<http::string_body> response_;
    // The client's address as text (for the access log and the room for windows), and the
    // exchange under way.
    std::string address_;
    struct Answering {
        uchet::Env::SteadyTime started;
        std::string method, target;
        unsigned status = 0;
        std::size_t bytes = 0;
    } answering_;
};

}  // namespace

void Server::Impl::accept() {
    acceptor.async_accept(io, [self = shared_from_this()](beast::error_code error, tcp::socket socket) {
        if (error == asio::error::operation_aborted || !self->acceptor.is_open()) return;
        if (!error) {
            const asio::ip::address client = clientAddress(socket);
            const auto from = self->connectionsFrom.find(client);
            const std::size_t fromClient = from == self->connectionsFrom.end() ? 0 : from->second;
            const bool overPerAddress = fromClient >= self->limits.maxConnectionsPerAddress;
            const bool overTotal =
                self->openConnections >= self->limits.maxConnections && (overPerAddress || !self->makeRoom());
            if (overTotal || overPerAddress) {
                if (RefusedConnections* refused = self->site.refusedConnections) {
                    if (overTotal) {
                        refused->overTotal();
                    } else {
                        refused->overPerAddress();
                    }
                }
                beast::error_code ignored;
                socket.close(ignored);  // over a bound: refused at once rather than queued
            } else {
                std::make_shared<Session>(std::move(socket), self, client)->start();
            }
        }
        self->accept();
    });
}

bool Server::Impl::makeRoom() {
    if (waiting.empty()) return false;
    auto victim = waiting.begin();
    for (auto it = waiting.begin(); it != waiting.end(); ++it) {
        if ((*it)->keptAlive()) {
            victim = it;
            break;
        }
    }
    (*victim)->makeWayForAnother();
    if (RefusedConnections* refused = site.refusedConnections) refused->closedForRoom();
    return true;
}

Server::Server(asio::io_context& io, const tcp::endpoint& endpoint, const Site& site, HostNames hosts,
               ServerLimits limits, AccessLog* accessLog)
    : impl_(std::make_shared<Impl>(io, endpoint, site, std::move(hosts), limits, accessLog)) {}

Server::~Server() { stop(); }

tcp::endpoint Server::localEndpoint() const { return impl_->acceptor.local_endpoint(); }

void Server::start() { impl_->accept(); }

// Closing the acceptor completes the pending async_accept with operation_aborted, which ends the
// accept loop.
void Server::stop() {
    beast::error_code ignored;
    impl_->acceptor.close(ignored);
    impl_->workers.close();
}

bool Server::joinWorkers(std::chrono::milliseconds bound) { return impl_->workers.join(bound); }

}  // namespace web
