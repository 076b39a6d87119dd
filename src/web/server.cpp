#include "web/server.h"

#include <chrono>
#include <algorithm>
#include <list>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <utility>

#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include "core/journal.h"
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
          acceptRetry(context),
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
    // An accept that failed (descriptors run out, the kernel short of memory): said on the
    // journal once for each kind of error until an accept works again, and tried again after a
    // back-off instead of at once, which would spin the I/O thread.
    void acceptFailed(const beast::error_code& error);
    // The one failure path of the connections: the journal, when the site has one.
    void journal(uchet::Priority priority, const std::string& message) const {
        if (site.journal) site.journal({priority, message});
    }
    // When every place is taken, ends one connection to give its place to a new one from
    // `client`: of the connections waiting for a request or stuck in a write (its answer not
    // taken for kStalledWrite: a client that does not read), one of the address holding the
    // most connections (fair shares, as a connection-limiting proxy gives them), kept alive
    // between requests before one stuck in a write before one still sending its first, the
    // longest waiting first. With none such, one of an address holding more than `client`'s
    // goes all the same, so that a client holding fewer always gets a place. False when none
    // may go.
    bool makeRoom(const asio::ip::address& client);
    // Whether the places are nearly all taken: reads are then given shorter timeouts, so that
    // connections that send nothing leave sooner.
    bool crowded() const { return openConnections * 4 >= limits.maxConnections * 3; }

    // No lock: the state below is touched on the I/O thread only (the workers' jobs read the
    // site, the limits and the journal, which do not change, and post the rest back), except
    // `workers`, which has its own.
    asio::io_context& io;
    tcp::acceptor acceptor;
    asio::steady_timer acceptRetry;
    std::set<int> acceptErrorsTold;  // the kinds said since the last accept that worked
    std::chrono::milliseconds acceptBackOff{0};
    const Site& site;
    const HostNames hosts;
    ServerLimits limits;
    AccessLog* accessLog;
    WorkerPool workers;
    std::size_t openConnections = 0;
    std::map<asio::ip::address, std::size_t> connectionsFrom;
    // The connections holding a place, oldest first.
    std::list<Session*> sessions;
};

// A write whose answer the client has not taken for this long, while places are short, marks
// a client that does not read: its connection may give its place away.
constexpr std::chrono::seconds kStalledWrite{1};
// The socket buffers of a connection: they bound the bytes a client can pipeline ahead of an
// answer it does not read, and the answer bytes the kernel holds for it.
constexpr int kReceiveBufferBytes = 16 << 10;
constexpr int kSendBufferBytes = 64 << 10;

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
        placeAt_ = server_->sessions.insert(server_->sessions.end(), this);
        address_ = client_.to_string();
        beast::error_code error;
        reachedAt_ = stream_.socket().local_endpoint(error).address();
        stream_.socket().set_option(asio::socket_base::receive_buffer_size(kReceiveBufferBytes), error);
        stream_.socket().set_option(asio::socket_base::send_buffer_size(kSendBufferBytes), error);
    }
    ~Session() { releasePlace(); }

    void start() { read(false); }

    const asio::ip::address& client() const { return client_; }
    // How readily it gives its place away (the higher, the sooner): 3 kept alive waiting for
    // its next request, 2 stuck in a write since kStalledWrite, 1 still sending its first
    // request, 0 being answered; and since when it is so.
    std::pair<int, uchet::Env::SteadyTime> givingWay(uchet::Env::SteadyTime now) const {
        if (isWaiting_) return {keptAlive_ ? 3 : 1, since_};
        if (isWriting_ && now - since_ >= kStalledWrite) return {2, since_};
        return {0, since_};
    }
    // Ends the connection to give its place to a new one: one waiting for a request is told by
    // its end of stream, as at an idle timeout.
    void makeWayForAnother() {
        releasePlace();  // now: the session itself ends only when its aborted read or write returns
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
        isWaiting_ = true;
        since_ = server_->site.env.steadyNow();
        http::async_read(stream_, buffer_, *parser_,
                         [self = shared_from_this()](beast::error_code error, std::size_t) { self->onRead(error); });
    }

    void releasePlace() {
        if (!holdsPlace_) return;
        holdsPlace_ = false;
        isWaiting_ = isWriting_ = false;
        server_->sessions.erase(placeAt_);
        --server_->openConnections;
        const auto it = server_->connectionsFrom.find(client_);
        if (it != server_->connectionsFrom.end() && --it->second == 0) server_->connectionsFrom.erase(it);
    }

    void onRead(beast::error_code error) {
        isWaiting_ = false;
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
            } catch (const std::exception& error) {  // out of memory making it: the client still gets an answer
                response = {500, "text/plain; charset=utf-8", "Internal error\n",
                            {},  request.method == "HEAD",    error.what()};
                self->server_->journal(uchet::Priority::Error, std::string("500: ") + error.what());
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
                    503,   "text/plain; charset=utf-8", "Busy\n", {{"Retry-After", "5"}}, request.method == "HEAD",
                    "Busy"};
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
        // A client not taking its answer holds a place: while places are short it has less time.
        int timeoutSeconds = server_->limits.writeTimeoutSeconds;
        if (server_->crowded()) timeoutSeconds = std::min(timeoutSeconds, server_->limits.crowdedTimeoutSeconds);
        stream_.expires_after(std::chrono::seconds(timeoutSeconds));
        isWriting_ = holdsPlace_;
        since_ = server_->site.env.steadyNow();
        http::async_write(stream_, response_,
                          [self = shared_from_this()](beast::error_code error, std::size_t) { self->onWrite(error); });
    }

    void onWrite(beast::error_code error) {
        isWriting_ = false;
        if (error && !evicted_) {
            if (RefusedConnections* counts = server_->site.refusedConnections) counts->writeFailed();
        }
        if (server_->accessLog) {
            const auto taken = server_->site.env.steadyNow() - answering_.started;
            server_->accessLog->write({address_, answering_.method, answering_.target, answering_.status,
                                       error ? 0 : answering_.bytes,
                                       std::chrono::duration_cast<std::chrono::microseconds>(taken)});
        }
        if (error || !response_.keep_alive() || evicted_) {
            close();
            return;
        }
        read(true);
    }

    void close() {
        // Closed, it holds no place, even while a queued job still keeps the session.
        releasePlace();
        beast::error_code ignored;
        stream_.socket().shutdown(tcp::socket::shutdown_send, ignored);
        stream_.close();
    }

    // Touched on the I/O thread only: a worker's job reads server_ and the stream's executor,
    // and posts its answer back (toWorker).
    beast::tcp_stream stream_;
    beast::flat_buffer buffer_;
    std::shared_ptr<Server::Impl> server_;
    asio::ip::address client_;
    asio::ip::address reachedAt_;  // this end's address: the one the client connected to
    // In the server's list of connections while it holds a place.
    std::list<Session*>::iterator placeAt_;
    bool isWaiting_ = false;        // a read of a request under way
    bool isWriting_ = false;        // an answer being written
    uchet::Env::SteadyTime since_;  // when the read or the write began
    bool keptAlive_ = false;        // the read under way is for a request after the first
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
        if (error == asio::error::connection_aborted) {  // the client gave up before its turn
            self->accept();
            return;
        }
        if (error) {
            self->acceptFailed(error);
            return;
        }
        if (!self->acceptErrorsTold.empty()) {
            self->journal(uchet::Priority::Info, "accepting connections again");
            self->acceptErrorsTold.clear();
        }
        self->acceptBackOff = std::chrono::milliseconds(0);
        {
            const asio::ip::address client = clientAddress(socket);
            const auto from = self->connectionsFrom.find(client);
            const std::size_t fromClient = from == self->connectionsFrom.end() ? 0 : from->second;
            const bool overPerAddress = fromClient >= self->limits.maxConnectionsPerAddress;
            const bool overTotal =
                self->openConnections >= self->limits.maxConnections && (overPerAddress || !self->makeRoom(client));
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

void Server::Impl::acceptFailed(const beast::error_code& error) {
    if (acceptErrorsTold.insert(error.value()).second)
        journal(uchet::Priority::Error,
                "cannot accept a connection: " + error.message() + " (trying again, more slowly while it lasts)");
    acceptBackOff = std::clamp(acceptBackOff * 2, std::chrono::milliseconds(50), std::chrono::milliseconds(1000));
    acceptRetry.expires_after(acceptBackOff);
    acceptRetry.async_wait([self = shared_from_this()](const beast::error_code& waited) {
        if (!waited && self->acceptor.is_open()) self->accept();
    });
}

bool Server::Impl::makeRoom(const asio::ip::address& client) {
    const auto held = [this](const asio::ip::address& address) {
        const auto found = connectionsFrom.find(address);
        return found == connectionsFrom.end() ? std::size_t{0} : found->second;
    };
    const auto now = site.env.steadyNow();
    const std::size_t clientHolds = held(client);
    Session* victim = nullptr;
    std::tuple<std::size_t, int, uchet::Env::SteadyTime::duration> victimRank{};
    for (Session* session : sessions) {
        const auto [kind, since] = session->givingWay(now);
        const std::size_t holds = held(session->client());
        // A connection being answered goes only for a client holding fewer.
        if (kind == 0 && holds <= clientHolds + 1) continue;
        const std::tuple rank{holds, kind, now - since};
        if (!victim || rank > victimRank) {
            victim = session;
            victimRank = rank;
        }
    }
    if (!victim) return false;
    victim->makeWayForAnother();
    if (RefusedConnections* refused = site.refusedConnections) refused->closedForRoom();
    return true;
}

Server::Server(asio::io_context& io, const tcp::endpoint& endpoint, const Site& site, HostNames hosts,
               ServerLimits limits, AccessLog* accessLog)
    : impl_(std::make_shared<Impl>(io, endpoint, site, std::move(hosts), limits, accessLog)) {}

Server::~Server() { stop(); }

tcp::endpoint Server::localEndpoint() const { return impl_->acceptor.local_endpoint(); }

void Server::start() { impl_->accept(); }

void Server::stop() {
    beast::error_code ignored;
    impl_->acceptor.close(ignored);
    impl_->acceptRetry.cancel();
    impl_->workers.close();
}

bool Server::joinWorkers(std::chrono::milliseconds bound) { return impl_->workers.join(bound); }

}  // namespace web
