#include "server.h"

#include <chrono>
#include <optional>
#include <string>

#include <boost/asio/strand.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

namespace web {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;

struct Server::Impl : std::enable_shared_from_this<Server::Impl> {
    Impl(asio::io_context& context, const tcp::endpoint& endpoint, const Site& served, ServerLimits bounds,
         const AccessLog* log)
        : io(context), acceptor(context), site(served), limits(bounds), accessLog(log) {
        acceptor.open(endpoint.protocol());
        acceptor.set_option(asio::socket_base::reuse_address(true));
        acceptor.bind(endpoint);
        acceptor.listen(asio::socket_base::max_listen_connections);
    }

    void accept();

    asio::io_context& io;
    tcp::acceptor acceptor;
    const Site& site;
    ServerLimits limits;
    const AccessLog* accessLog;
    std::size_t openConnections = 0;  // touched on the I/O thread only
};

namespace {

class Session : public std::enable_shared_from_this<Session> {
public:
    Session(tcp::socket socket, std::shared_ptr<Server::Impl> server)
        : stream_(std::move(socket)), buffer_(server->limits.maxHeaderBytes + 1024), server_(std::move(server)) {
        ++server_->openConnections;
        if (server_->accessLog) {
            beast::error_code ignored;
            address_ = stream_.socket().remote_endpoint(ignored).address().to_string();
        }
    }
    ~Session() { --server_->openConnections; }

    void start() { read(server_->limits.requestTimeoutSeconds); }

private:
    void read(int timeoutSeconds) {
        parser_.emplace();
        parser_->header_limit(static_cast<std::uint32_t>(server_->limits.maxHeaderBytes));
        parser_->body_limit(0);
        stream_.expires_after(std::chrono::seconds(timeoutSeconds));
        http::async_read(stream_, buffer_, *parser_,
                         [self = shared_from_this()](beast::error_code error, std::size_t) { self->onRead(error); });
    }

    void onRead(beast::error_code error) {
        answering_ = {std::chrono::steady_clock::now(), "-", "-", 0, 0};
        if (error == http::error::end_of_stream || error == beast::error::timeout || error == asio::error::eof ||
            error == asio::error::connection_reset || error == asio::error::operation_aborted) {
            close();
            return;
        }
        if (error) {
            // The request could not be read as HTTP: say why once, then close.
            const bool tooLarge = error == http::error::header_limit || error == http::error::buffer_overflow;
            const bool body = error == http::error::body_limit || error == http::error::unexpected_body;
            HttpResponse response =
                tooLarge ? ErrorResponse(431, "", "The request line or its header fields are too large")
                : body   ? ErrorResponse(413, "", "A request body is not accepted")
                         : ErrorResponse(400, "", "Malformed HTTP request: " + error.message());
            send(std::move(response), false, false);
            return;
        }
        const auto& request = parser_->get();
        std::size_t fields = 0;
        for (auto it = request.begin(); it != request.end(); ++it) ++fields;
        if (fields > server_->limits.maxHeaderFields) {
            send(ErrorResponse(431, "", "Too many header fields"), false, false);
            return;
        }
        const auto method = request.method_string();
        const auto target = request.target();
        answering_.method.assign(method.data(), method.size());
        answering_.target.assign(target.data(), target.size());
        const auto authorization = request[http::field::authorization];
        HttpResponse response = Respond(server_->site, HttpRequest{std::string_view(method.data(), method.size()),
                                                                   std::string_view(target.data(), target.size()),
                                                                   std::string_view(authorization.data(),
                                                                                    authorization.size())});
        send(std::move(response), request.keep_alive(), true);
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
        http::async_write(stream_, response_, [self = shared_from_this()](beast::error_code error, std::size_t) {
            self->onWrite(error);
        });
    }

    void onWrite(beast::error_code error) {
        if (server_->accessLog) {
            const auto taken = std::chrono::steady_clock::now() - answering_.started;
            server_->accessLog->write({address_, answering_.method, answering_.target, answering_.status,
                                       error ? 0 : answering_.bytes,
                                       std::chrono::duration_cast<std::chrono::microseconds>(taken)});
        }
        if (error || !response_.keep_alive()) {
            close();
            return;
        }
        read(server_->limits.idleTimeoutSeconds);
    }

    void close() {
        beast::error_code ignored;
        stream_.socket().shutdown(tcp::socket::shutdown_send, ignored);
        stream_.close();
    }

    beast::tcp_stream stream_;
    beast::flat_buffer buffer_;
    std::shared_ptr<Server::Impl> server_;
    std::optional<http::request_parser<http::empty_body>> parser_;
    http::response<http::string_body> response_;
    // For the access log: the client, and the exchange under way.
    std::string address_;
    struct Answering {
        std::chrono::steady_clock::time_point started;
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
            if (self->openConnections >= self->limits.maxConnections) {
                beast::error_code ignored;
                socket.close(ignored);  // over the cap: refused at once rather than queued
            } else {
                std::make_shared<Session>(std::move(socket), self)->start();
            }
        }
        self->accept();
    });
}

Server::Server(asio::io_context& io, const tcp::endpoint& endpoint, const Site& site, ServerLimits limits,
               const AccessLog* accessLog)
    : impl_(std::make_shared<Impl>(io, endpoint, site, limits, accessLog)) {}

Server::~Server() = default;

tcp::endpoint Server::localEndpoint() const { return impl_->acceptor.local_endpoint(); }

void Server::start() { impl_->accept(); }

void Server::stop() {
    beast::error_code ignored;
    impl_->acceptor.close(ignored);
}

}  // namespace web
