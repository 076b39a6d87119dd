// The socket layer on loopback: a request read however its bytes arrive and refused when its
// header is over the bound, the bound of connections from one address, and which connection
// gives its place to a new one when all are taken. The server's clock is a FakeEnv, so a write
// is "stalled" when the test moves that clock, never by how long the machine took; every real
// wait below is a bound for a loaded machine, not a deadline the test measures.
#include <gtest/gtest.h>

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/write.hpp>

#include "fake_env.h"
#include "sample_state.h"
#include "web/board_store.h"
#include "web/host_names.h"
#include "web/refused_connections.h"
#include "web/server.h"
#include "web/site.h"

namespace {

namespace asio = boost::asio;
using tcp = asio::ip::tcp;
using ErrorCode = boost::system::error_code;

// The longest any one step waits on the machine's clock.
constexpr std::chrono::seconds kBound{60};

// Waits, at most kBound, until `done` holds.
bool eventually(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + kBound;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

std::string request(const std::string& target, bool keepAlive) {
    return "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: " + (keepAlive ? "keep-alive" : "close") +
           "\r\n\r\n";
}

// The status of each whole answer in `received`, in order (each read by its Content-Length).
std::vector<unsigned> statuses(const std::string& received) {
    std::vector<unsigned> found;
    std::size_t at = 0;
    while (at < received.size() && received.compare(at, 9, "HTTP/1.1 ") == 0) {
        const std::size_t head = received.find("\r\n\r\n", at);
        if (head == std::string::npos) break;
        const std::size_t length = received.find("Content-Length: ", at);
        if (length == std::string::npos || length > head) break;
        found.push_back(static_cast<unsigned>(std::stoul(received.substr(at + 9, 3))));
        at = head + 4 + std::stoul(received.substr(length + 16));
    }
    return found;
}

// One client connection, from `from` (a loopback address) to the server, with bounded reads.
class Client {
public:
    Client(const tcp::endpoint& server, const char* from = "127.0.0.1", std::optional<int> receiveBuffer = {})
        : socket_(io_) {
        socket_.open(tcp::v4());
        if (receiveBuffer) socket_.set_option(asio::socket_base::receive_buffer_size(*receiveBuffer));
        socket_.bind({asio::ip::make_address(from), 0});
        socket_.connect(server);
    }

    void send(const std::string& bytes) { asio::write(socket_, asio::buffer(bytes)); }

    // Reads until the server closes the connection (true) or kBound passes (false).
    bool readToEnd(std::string& received) {
        ErrorCode error;
        while (await(received, error)) {}
        return error != asio::error::timed_out;
    }

    // Reads until `received` holds one whole answer without a body's length beyond what came
    // (the answers asked here are short); false when the connection ends first or kBound passes.
    bool readAnswer(std::string& received) {
        ErrorCode error;
        while (!wholeAnswer(received)) {
            if (!await(received, error)) return false;
        }
        return true;
    }

    // Bytes the server sent that this client has not read.
    std::size_t waiting() { return socket_.available(); }

private:
    static bool wholeAnswer(const std::string& received) {
        const std::size_t head = received.find("\r\n\r\n");
        if (head == std::string::npos) return false;
        const std::size_t length = received.find("Content-Length: ");
        if (length == std::string::npos || length > head) return true;
        return received.size() >= head + 4 + std::stoul(received.substr(length + 16));
    }

    // One read of what has come, at most kBound: false when the connection ended (`error`
    // says how, timed_out for the bound).
    bool await(std::string& received, ErrorCode& error) {
        char chunk[4096];
        bool done = false;
        std::size_t got = 0;
        socket_.async_read_some(asio::buffer(chunk), [&](const ErrorCode& result, std::size_t bytes) {
            error = result;
            got = bytes;
            done = true;
        });
        io_.restart();
        io_.run_for(kBound);
        if (!done) {
            socket_.cancel();
            io_.restart();
            io_.run();
            error = asio::error::timed_out;
            return false;
        }
        received.append(chunk, got);
        return !error;
    }

    asio::io_context io_;
    tcp::socket socket_;
};

// A server on 127.0.0.1 with an ephemeral port, its I/O thread running, answering the sample
// state. Its timeouts are long, so that only the case's own steps end a connection.
class ServerTest : public ::testing::Test {
protected:
    void start(web::ServerLimits limits) {
        limits.requestTimeoutSeconds = limits.idleTimeoutSeconds = limits.writeTimeoutSeconds =
            limits.crowdedTimeoutSeconds = static_cast<int>(kBound.count());
        web_test::publishSample(store_);
        site_.refusedConnections = &refused_;
        server_.emplace(io_, tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0), site_,
                        web::HostNames(std::vector<std::string>{}), limits);
        server_->start();
        endpoint_ = server_->localEndpoint();
        ioThread_ = std::thread([this] { io_.run(); });
    }

    ~ServerTest() override {
        if (!server_) return;
        asio::post(io_, [this] {
            server_->stop();
            io_.stop();
        });
        ioThread_.join();
        server_->joinWorkers(kBound);
    }

    uchet_test::FakeEnv env_;
    web::BoardStore store_{{"08:00", "20:30"}, env_};
    // A font far larger than the socket buffers: a client that does not read its answer holds
    // the server in a write.
    web::Site site_{store_, env_, web::AccessToken(), "1.2.3", 60000, std::string(8 << 20, 'f'), "bold-face"};
    web::RefusedConnections refused_;
    asio::io_context io_{1};
    std::optional<web::Server> server_;
    tcp::endpoint endpoint_;
    std::thread ioThread_;
};

struct FramingCase {
    const char* what;
    std::vector<std::string> writes;
    std::vector<unsigned> answers;  // the status of each, in order; the server then closes
};

TEST_F(ServerTest, ARequestIsReadHoweverItsBytesArriveAndAnOverLongHeaderIsRefused) {
    start({});
    const std::string longField = "X-Long: " + std::string(9000, 'a') + "\r\n";
    const FramingCase cases[] = {
        {"one request in one write", {request("/healthz", false)}, {200}},
        {"a request split across writes, within its request line and its header",
         {"GE", "T /healthz HTTP/1.1\r\nHo", "st: 127.0.0.1\r\nConnection: cl", "ose\r\n", "\r\n"},
         {200}},
        {"two requests pipelined in one write", {request("/healthz", true) + request("/healthz", false)}, {200, 200}},
        {"a second request pipelined behind a split first one",
         {"GET /healthz HTTP/1.1\r\nHost: 127.0.0.1\r\n", "\r\n" + request("/board.css", false)},
         {200, 200}},
        {"a header over the bound: refused, and nothing after it is read",
         {"GET /healthz HTTP/1.1\r\nHost: 127.0.0.1\r\n" + longField + "\r\n" + request("/healthz", false)},
         {431}},
        {"two Host fields: refused, and nothing after it is read",
         {"GET /healthz HTTP/1.1\r\nHost: 127.0.0.1\r\nHost: example.org\r\n\r\n" + request("/healthz", false)},
         {400}},
    };
    for (const FramingCase& framing : cases) {
        SCOPED_TRACE(framing.what);
        Client client(endpoint_);
        for (const std::string& bytes : framing.writes) {
            client.send(bytes);
            std::this_thread::sleep_for(std::chrono::milliseconds(20));  // each write its own segment, mostly
        }
        std::string received;
        ASSERT_TRUE(client.readToEnd(received)) << "the server did not close within the bound";
        EXPECT_EQ(statuses(received), framing.answers) << received.substr(0, 400);
    }
}

TEST_F(ServerTest, OneAddressHoldsItsBoundOfConnectionsAndAnotherAddressIsStillServed) {
    web::ServerLimits limits;
    limits.maxConnectionsPerAddress = 2;
    start(limits);
    // Two kept alive, each known accepted by its answer.
    std::vector<std::unique_ptr<Client>> held;
    for (int i = 0; i < 2; ++i) {
        held.push_back(std::make_unique<Client>(endpoint_));
        held.back()->send(request("/healthz", true));
        std::string answer;
        ASSERT_TRUE(held.back()->readAnswer(answer));
        EXPECT_EQ(statuses(answer), std::vector<unsigned>{200});
    }

    Client third(endpoint_);
    std::string received;
    ASSERT_TRUE(third.readToEnd(received)) << "a third from the address is closed at once, not queued";
    EXPECT_EQ(received, "");
    EXPECT_EQ(refused_.counts().perAddress, 1u);

    Client other(endpoint_, "127.0.0.2");
    other.send(request("/healthz", false));
    ASSERT_TRUE(other.readToEnd(received));
    EXPECT_EQ(statuses(received), std::vector<unsigned>{200}) << "the bound is per address";

    // One of the two gone, the address has a place again.
    held.front().reset();
    ASSERT_TRUE(eventually([&] {
        Client again(endpoint_);
        again.send(request("/healthz", false));
        std::string answer;
        return again.readToEnd(answer) && statuses(answer) == std::vector<unsigned>{200};
    }));
    EXPECT_EQ(refused_.counts().total, 0u);
}

TEST_F(ServerTest, WhenPlacesAreShortTheIdleThenTheStalledGiveWayBeforeOneStillSendingItsRequest) {
    web::ServerLimits limits;
    limits.maxConnections = 3;
    start(limits);

    // From 127.0.0.1: one kept alive after its answer, one still sending its first request, and
    // one whose client does not take its (large) answer.
    Client idle(endpoint_);
    idle.send(request("/healthz", true));
    std::string answer;
    ASSERT_TRUE(idle.readAnswer(answer));
    Client sending(endpoint_);
    sending.send("GET /healthz HTTP/1.1\r\nHost: 127.0.0.1\r\n");
    Client stalled(endpoint_, "127.0.0.1", 4096);
    stalled.send(request("/fonts/tahoma.ttf", true));
    ASSERT_TRUE(eventually([&] { return stalled.waiting() > 0; })) << "the font's answer has begun";
    // Its write is stuck past the server's bound for a stalled one on the server's clock.
    env_.advance(std::chrono::seconds(5));

    // A new address's connections take places: first the idle one's, then the stalled one's.
    Client first(endpoint_, "127.0.0.2");
    std::string ended;
    ASSERT_TRUE(idle.readToEnd(ended)) << "the one kept alive gives way first";
    EXPECT_EQ(ended, "");
    answer.clear();
    first.send(request("/healthz", true));
    ASSERT_TRUE(first.readAnswer(answer));
    EXPECT_EQ(statuses(answer), std::vector<unsigned>{200});

    Client second(endpoint_, "127.0.0.2");
    std::string font;
    ASSERT_TRUE(stalled.readToEnd(font)) << "the stalled one gives way next, not the one still sending";
    EXPECT_LT(font.size(), site_.fontRegular.size());
    std::string received;
    second.send(request("/healthz", false));
    ASSERT_TRUE(second.readToEnd(received));
    EXPECT_EQ(statuses(received), std::vector<unsigned>{200});

    std::string last;
    sending.send("Connection: close\r\n\r\n");
    ASSERT_TRUE(sending.readToEnd(last));
    EXPECT_EQ(statuses(last), std::vector<unsigned>{200}) << "the one still sending kept its place";
    EXPECT_EQ(refused_.counts().closedForRoom, 2u);
    EXPECT_EQ(refused_.counts().total, 0u);
}

}  // namespace
