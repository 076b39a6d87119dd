// Requests answered by the route table, without sockets: status, the headers every answer
// carries, and what the body says.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>
#include <thread>

#include "web/host_names.h"
#include "web/metrics_text.h"
#include "sample_state.h"
#include "web/site.h"

namespace {

constexpr const char* kToken = "0123456789abcdef-secret";

std::string Header(const web::HttpResponse& response, const std::string& name) {
    for (const auto& [key, value] : response.headers) {
        if (key == name) return value;
    }
    return "<none>";
}

class SiteTest : public ::testing::Test {
protected:
    SiteTest() { web_test::PublishSample(store_); }

    web::HttpResponse get(const std::string& target, const web::Site& site, const char* method = "GET",
                          const char* authorization = "") {
        return web::Respond(site, {method, target, authorization});
    }

    web::BoardStore store_{{"08:00", "20:30"}};
    web::Site open_{store_, web::AccessToken(), "1.2.3", 60000, "regular-face", "bold-face"};
    web::Site guarded_{store_, web::AccessToken(kToken), "1.2.3", 60000, "regular-face", "bold-face"};
};

struct RequestCase {
    const char* method;
    const char* target;
    bool guarded;
    const char* authorization;
    unsigned status;
    const char* contentType;
    const char* bodyHas;  // a part of the body ("" for HEAD)
};

TEST_F(SiteTest, RequestTable) {
    const std::string bearer = std::string("Bearer ") + kToken;
    const std::string boardWithToken = std::string("/api/v1/board?token=") + kToken;
    const RequestCase cases[] = {
        {"GET", "/", false, "", 200, "text/html; charset=utf-8", "id=\"LabelL1Average\""},
        {"GET", "/api/v1/board", false, "", 200, "application/json", "\"name\":\"LabelAll\",\"text\":\"6000\""},
        {"GET", "/metrics", false, "", 200, "text/plain; version=0.0.4; charset=utf-8", "uchet_line_packs{line=\"ПЭТ-12\"} 6000"},
        {"GET", "/healthz", false, "", 200, "text/plain; charset=utf-8", "ok"},
        {"GET", "/board.css", false, "", 200, "text/css; charset=utf-8", "#LabelPrice{"},
        {"GET", "/board.js", false, "", 200, "text/javascript; charset=utf-8", "/api/v1/board"},
        {"GET", "/fonts/tahoma.ttf", false, "", 200, "font/ttf", "regular-face"},
        {"HEAD", "/api/v1/board", false, "", 200, "application/json", ""},
        {"POST", "/api/v1/board", false, "", 405, "text/plain; charset=utf-8", "Only GET and HEAD"},
        {"DELETE", "/", false, "", 405, "text/plain; charset=utf-8", "Only GET and HEAD"},
        {"GET", "/nothing", false, "", 404, "text/plain; charset=utf-8", "No such page"},
        {"GET", "/api/v1/board/", false, "", 404, "application/json", "No such page"},
        {"GET", "/../etc/passwd", false, "", 404, "text/plain; charset=utf-8", "No such page"},
        {"GET", "/fonts/..%2f..%2fetc%2fpasswd", false, "", 404, "text/plain; charset=utf-8", "No such page"},
        {"GET", "http://host/", false, "", 400, "text/plain; charset=utf-8", "must be a path"},
        {"GET", "/api/v1/board?from=8-00&to=07:00", false, "", 400, "application/json", "from: '8-00' is not a time HH:MM"},
        {"GET", "/api/v1/board?from=a&to=z", false, "", 400, "application/json", "from: 'a' is not a time HH:MM"},
        {"GET", "/api/v1/board?to=8:00", false, "", 400, "application/json", "to: '8:00' is not a time HH:MM"},
        {"GET", "/?from=24:00", false, "", 400, "text/plain; charset=utf-8", "from: '24:00' is not a time HH:MM"},
        {"GET", "/api/v1/board?from=08:000", false, "", 400, "application/json", "from: '08:000' is not a time HH:MM"},
        {"GET", "/api/v1/board?colour=red", false, "", 400, "application/json", "Unknown query parameter 'colour'"},
        {"GET", "/api/v1/board?from=08:00&from=09:00", false, "", 400, "application/json", "given twice"},
        {"GET", "/api/v1/board?from=%ZZ", false, "", 400, "application/json", "Bad percent escape"},
        {"GET", "/api/v1/board?from=%0A", false, "", 400, "application/json", "Control character"},
        {"GET", "/api/v1/board?from=%FF", false, "", 400, "application/json", "not valid UTF-8"},
        {"GET", "/metrics?a=1&b=2&c=3&d=4&e=5&f=6&g=7&h=8&i=9", false, "", 400, "text/plain; charset=utf-8", "Too many query parameters"},
        {"GET", "/api/v1/board", true, "", 401, "application/json", "access token"},
        {"GET", "/metrics", true, "Bearer wrong-token-of-some-length", 401, "text/plain; charset=utf-8", "access token"},
        {"GET", "/", true, "Basic dXNlcjpwYXNz", 401, "text/plain; charset=utf-8", "access token"},
        {"GET", "/metrics", true, bearer.c_str(), 200, "text/plain; version=0.0.4; charset=utf-8", "uchet_pass_success 1"},
        {"GET", boardWithToken.c_str(), true, "", 200, "application/json", "\"status\":\"ok\""},
        {"GET", "/healthz", true, "", 200, "text/plain; charset=utf-8", "ok"},
        {"GET", "/favicon.ico", true, "", 200, "image/x-icon", ""},
        {"GET", "/favicon.ico?x=1", false, "", 400, "text/plain; charset=utf-8", "Unknown query parameter 'x'"},
    };
    for (const RequestCase& c : cases) {
        SCOPED_TRACE(std::string(c.method) + " " + c.target + (c.guarded ? " (token)" : ""));
        const web::HttpResponse response = get(c.target, c.guarded ? guarded_ : open_, c.method, c.authorization);
        EXPECT_EQ(response.status, c.status);
        EXPECT_EQ(response.contentType, c.contentType);
        EXPECT_NE(response.body.find(c.bodyHas), std::string::npos) << response.body;
        EXPECT_EQ(response.headOnly, std::string(c.method) == "HEAD");
        EXPECT_EQ(Header(response, "X-Content-Type-Options"), "nosniff");
        EXPECT_NE(Header(response, "Content-Security-Policy").find("script-src 'self'"), std::string::npos);
        if (c.status == 405) {
            EXPECT_EQ(Header(response, "Allow"), "GET, HEAD");
        }
        if (c.status == 401) {
            EXPECT_EQ(Header(response, "WWW-Authenticate"), "Bearer realm=\"uchet\"");
        }
    }
}

TEST_F(SiteTest, TheFiguresRoomEndsAtTheCaptionBesideItOrThePanelsBevel) {
    const std::string page = get("/", open_).body;
    const struct {
        const char* label;
        int room;
    } cases[] = {
        {"LabelAllDal", 345 - 231},      // up to «дал»
        {"LabelPrice", 294 - 72},        // up to «руб»
        {"LabelTime", 384 - 248},        // up to the header's caption
        {"LabelIdle", 202 - 2 - 56},     // nothing beside it: the panel's inner bevel
        {"LabelL1Average", 204 - 111},  // up to «Минимальная»
    };
    for (const auto& c : cases) {
        const std::string attribute = std::string("id=\"") + c.label + "\" data-room=\"" + std::to_string(c.room) + "\"";
        EXPECT_NE(page.find(attribute), std::string::npos) << attribute;
    }
    EXPECT_EQ(page.find("id=\"LabelAllTxt1\" data-room"), std::string::npos) << "captions keep their size";
}

TEST_F(SiteTest, ApiAnswersAreNotCached) {
    for (const char* target : {"/api/v1/board", "/metrics", "/healthz"}) {
        EXPECT_EQ(Header(get(target, open_), "Cache-Control"), "no-store") << target;
    }
}

TEST_F(SiteTest, TokenInTheAddressReachesThePagesOwnLinks) {
    const std::string target = std::string("/?token=") + kToken;
    const web::HttpResponse page = get(target, guarded_);
    ASSERT_EQ(page.status, 200u);
    EXPECT_NE(page.body.find(std::string("/board.css?token=") + kToken), std::string::npos);
    EXPECT_NE(page.body.find(std::string("/board.js?token=") + kToken), std::string::npos);
    const web::HttpResponse css = get(std::string("/board.css?token=") + kToken, guarded_);
    EXPECT_NE(css.body.find(std::string("/fonts/tahoma.ttf?token=") + kToken), std::string::npos);
    // With the header instead, the links stay plain.
    const web::HttpResponse viaHeader = get("/", guarded_, "GET", (std::string("Bearer ") + kToken).c_str());
    EXPECT_EQ(viaHeader.body.find("?token="), std::string::npos);
}

TEST_F(SiteTest, AnotherWindowIsPendingUntilItsFirstPass) {
    const web::HttpResponse first = get("/api/v1/board?from=20:00&to=08:00", open_);
    EXPECT_EQ(first.status, 503u);
    EXPECT_EQ(Header(first, "Retry-After"), "1");
    EXPECT_NE(first.body.find("\"status\":\"pending\""), std::string::npos);
    const auto windows = store_.windowsToRun(true);
    ASSERT_EQ(windows.size(), 1u);
    EXPECT_EQ(windows[0], (web::WindowTexts{"20:00", "08:00"}));
}

TEST_F(SiteTest, WindowsAreDroppedLeastRecentlyAskedFirstButNeverTheServicesOwn) {
    // Fifteen other windows fill the room; the one asked again since stays, as does the default.
    for (int i = 0; i < 15; ++i) {
        const std::string from = (i < 10 ? "0" : "") + std::to_string(i) + ":00";
        EXPECT_EQ(get("/api/v1/board?from=" + from + "&to=23:00", open_).status, 503u) << "pending";
        if (i == 0) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    get("/api/v1/board?from=00:00&to=23:00", open_);  // asked again: now the most recent
    const web::HttpResponse night = get("/api/v1/board?from=20:00&to=08:00", open_);
    EXPECT_EQ(night.status, 503u);
    EXPECT_NE(night.body.find("\"status\":\"pending\""), std::string::npos) << "taken in, not refused";
    const auto windows = store_.windowsToRun(false);
    EXPECT_EQ(windows.size(), web::BoardStore::kMaxWindows);
    const auto has = [&](const web::WindowTexts& w) { return std::find(windows.begin(), windows.end(), w) != windows.end(); };
    EXPECT_TRUE(has({"08:00", "20:30"}));
    EXPECT_TRUE(has({"20:00", "08:00"}));
    EXPECT_TRUE(has({"00:00", "23:00"}));
    EXPECT_FALSE(has({"01:00", "23:00"})) << "the least recently asked went";
    EXPECT_EQ(get("/api/v1/board", open_).status, 200u) << "the service's own window keeps its figures";
}

TEST_F(SiteTest, OnlyTheHistoryRoutesLeaveTheIoThread) {
    const auto fromMemory = [](const web::Site& site, const std::string& target, const char* method = "GET",
                               const char* authorization = "") {
        return web::AnsweredFromMemory(site, {method, target, authorization});
    };
    for (const web::Route& route : web::Routes()) {
        const bool readsTables = route.path == "/history" || route.path == "/history.csv" || route.path == "/history.xlsx" ||
                                 route.path == "/api/v1/history" || route.path == "/shift";
        EXPECT_EQ(fromMemory(open_, std::string(route.path)), !readsTables) << route.path;
    }
    EXPECT_FALSE(fromMemory(open_, "/history.csv?from=2026-01-01"));
    EXPECT_TRUE(fromMemory(open_, "/no-such-page"));
    // Refusals are made at once: a client without the token cannot fill the workers' queue.
    const std::string bearer = std::string("Bearer ") + kToken;
    EXPECT_TRUE(fromMemory(guarded_, "/history.csv?from=2026-01-01"));
    EXPECT_TRUE(fromMemory(guarded_, "/history.csv?token=wrong"));
    EXPECT_TRUE(fromMemory(guarded_, "/history.csv", "GET", "Bearer wrong"));
    EXPECT_TRUE(fromMemory(open_, "/history.csv", "POST"));
    EXPECT_TRUE(fromMemory(guarded_, "/history.csv?token=%zz"));
    EXPECT_FALSE(fromMemory(guarded_, std::string("/history.csv?token=") + kToken));
    EXPECT_FALSE(fromMemory(guarded_, "/history.csv", "GET", bearer.c_str()));
    EXPECT_EQ(get("/history.csv?token=wrong", guarded_).status, 401u);
    const web::HttpResponse busy = web::BusyResponse({"HEAD", "/api/v1/history?from=2026-01-01", ""});
    EXPECT_EQ(busy.status, 503u);
    EXPECT_EQ(Header(busy, "Retry-After"), "5");
    EXPECT_EQ(busy.contentType, "application/json");
    EXPECT_TRUE(busy.headOnly);
    EXPECT_EQ(Header(busy, "X-Content-Type-Options"), "nosniff");
}

TEST(HostNamesTest, OnlyTheNamesTheServiceIsReachedBy) {
    const web::HostNames hosts({"192.168.5.20", "Board.Plant.Example", "2001:db8::7"});
    const struct {
        const char* host;
        bool allowed;
    } cases[] = {
        {"localhost", true}, {"LOCALHOST:8080", true}, {"localhost.", true}, {"127.0.0.1:8080", true},
        {"127.5.6.7", true}, {"[::1]:8080", true}, {"[::ffff:127.0.0.1]", true}, {"192.168.5.20:80", true},
        {"board.plant.example", true}, {"board.plant.example:8080", true}, {"[2001:DB8:0::7]:8080", true},
        {"attacker.example:8080", false}, {"attacker.example", false}, {"192.168.5.21", false},
        {"localhost.attacker.example", false}, {"", false}, {":8080", false}, {"localhost:", false},
        {"localhost:80:80", false}, {"localhost:x", false}, {"[::1", false}, {"[::1]x", false},
        {"::1", false}, {"[127.0.0.1]", false}, {"board.plant.example\r\n", false}, {"[::1%lo]", false},
    };
    for (const auto& c : cases) EXPECT_EQ(hosts.allows(c.host), c.allowed) << c.host;
    // No address is read only up to a NUL.
    EXPECT_FALSE(hosts.allows(std::string("[::ffff:127.0.0.2\0\x7f]:8080", 25)));
    EXPECT_FALSE(hosts.allows(std::string("127.0.0.1\0.attacker.example", 27)));
    EXPECT_TRUE(web::HostNames::ForListening("127.0.0.1", {}).allows("127.0.0.1:1"));
    EXPECT_FALSE(web::HostNames::ForListening("127.0.0.1", {}).allows("10.1.2.3"));
    EXPECT_TRUE(web::HostNames::ForListening("127.0.0.1", {"wallboard"}).allows("WallBoard:8080"));
}

// On a wildcard listen an address is allowed when the connection was made to it, which needs
// no list of the machine's interfaces (one a sandbox may forbid asking for, or that changes).
TEST(HostNamesTest, OnAWildcardListenTheAddressTheConnectionReachedIsAllowed) {
    const auto at = [](const char* text) { return std::optional(boost::asio::ip::make_address(text)); };
    const web::HostNames v4 = web::HostNames::ForListening("0.0.0.0", {});
    const web::HostNames v6 = web::HostNames::ForListening("::", {"wallboard"});
    const struct {
        const web::HostNames& hosts;
        const char* host;
        std::optional<boost::asio::ip::address> reachedAt;
        bool allowed;
    } cases[] = {
        {v4, "192.0.2.5:8080", at("192.0.2.5"), true},
        {v4, "192.0.2.5", at("::ffff:192.0.2.5"), true},  // an IPv4 client of a socket on ::
        {v6, "[::ffff:192.0.2.5]:8080", at("192.0.2.5"), true},
        {v6, "[2001:db8::9]:8080", at("2001:db8::9"), true},
        {v6, "wallboard", at("2001:db8::9"), true},
        {v4, "127.0.0.1", at("192.0.2.5"), true},
        {v4, "192.0.2.6", at("192.0.2.5"), false},  // another address of the machine, not reached here
        {v4, "192.0.2.5", std::nullopt, false},
        {v6, "2001:db8::9", at("2001:db8::9"), false},  // IPv6 only in brackets
        {v4, "0.0.0.0", at("192.0.2.5"), false},        // the wildcard is no address a client reaches
        {v6, "[::]", at("2001:db8::9"), false},
        {v4, "board.example", at("192.0.2.5"), false},  // names still need --allow-host
        {v6, "[fe80::1%eth0]", at("fe80::1"), false},  // no zone: one address, one spelling
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.hosts.allows(c.host, c.reachedAt), c.allowed)
            << c.host << " at " << (c.reachedAt ? c.reachedAt->to_string() : "-");
    }
}

TEST(MetricsTest, AFailedPassShowsOnlyTheLinesItReached) {
    const auto good = web::NextState(nullptr, web_test::SamplePass(), 60000);
    web::PassSnapshot failed = web_test::SamplePass(engine::PassStatus::Failed);
    failed.lines[1].figures.reset();  // it stopped at Линия 1's table
    const std::string text = web::MetricsText(web::NextState(good.get(), failed, 60000).get(), "1.2.3");
    EXPECT_NE(text.find("uchet_line_packs{line=\"ПЭТ-12\"} 6000\n"), std::string::npos);
    EXPECT_EQ(text.find("{line=\"Линия 1\"}"), std::string::npos);
    EXPECT_NE(text.find("uchet_pass_success 0\n"), std::string::npos);
    EXPECT_NE(text.find("uchet_pass_failures_total 1\n"), std::string::npos);

    web::PassSnapshot pause = web_test::SamplePass(engine::PassStatus::DailyPause);
    for (auto& line : pause.lines) line.figures.reset();
    const std::string paused = web::MetricsText(web::NextState(good.get(), pause, 60000).get(), "1.2.3");
    EXPECT_NE(paused.find("uchet_line_packs{line=\"Линия 1\"} 6000\n"), std::string::npos);
    EXPECT_NE(paused.find("uchet_pass_success 1\n"), std::string::npos);
}

TEST_F(SiteTest, HealthFollowsTheLastPass) {
    web_test::PublishSample(store_, engine::PassStatus::Failed);
    const web::HttpResponse failed = get("/healthz", open_);
    EXPECT_EQ(failed.status, 503u);
    EXPECT_NE(failed.body.find("Table does not exist."), std::string::npos);
    web_test::PublishSample(store_, engine::PassStatus::DailyPause);
    EXPECT_EQ(get("/healthz", open_).status, 200u);
}

TEST(TokenTest, AcceptsOnlyTheWholeToken) {
    const web::AccessToken token(kToken);
    EXPECT_TRUE(token.accepts(kToken));
    for (const char* other : {"", "0123456789abcdef-secreT", "0123456789abcdef-secret2", "0123456789abcdef-secre", "x"}) {
        EXPECT_FALSE(token.accepts(other)) << other;
    }
    EXPECT_EQ(web::BearerToken("Bearer abc"), "abc");
    EXPECT_EQ(web::BearerToken("bearer abc"), "abc");
    EXPECT_EQ(web::BearerToken("Basic abc"), "");
    EXPECT_EQ(web::BearerToken("Bearer "), "");
}

TEST(StateTest, FailedPassKeepsTheFiguresAndTheLastGoodInstant) {
    const auto good = web::NextState(nullptr, web_test::SamplePass(), 60000);
    web::PassSnapshot failed = web_test::SamplePass(engine::PassStatus::Failed);
    failed.instant.time.minute = 1;
    for (auto& line : failed.lines) line.figures.reset();
    const auto next = web::NextState(good.get(), failed, 60000);
    ASSERT_TRUE(next->lines[0].figures);
    EXPECT_EQ(next->lines[0].figures->packs, 6000);
    EXPECT_EQ(next->lastGoodInstant, good->latest->instant);
    EXPECT_EQ(next->failures, 1u);
    EXPECT_EQ(next->passes, 2u);
    EXPECT_NE(next->boardJson.find("\"message\":\"Table does not exist.\\nFile: /data/41272026.dbf\""), std::string::npos);
    EXPECT_NE(next->boardJson.find("\"last_good\":\"2026-06-15 12:00:05.250\""), std::string::npos);
}

}  // namespace
