// Requests answered by the route table, without sockets: status, the headers every answer
// carries, and what the body says.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <thread>

#include "fake_env.h"
#include "web/history_pages.h"
#include "web/host_names.h"
#include "web/metrics_text.h"
#include "sample_state.h"
#include "web/site.h"

namespace {

// Requests are built as plain values and passed to two sites over one board store, one open and
// one guarded by a token, and the returned response is inspected field by field. The fixture
// publishes a sample pass first, so the board has figures before a request is made. Asking for a
// new time window changes the store, which is why some tests read the store back after their
// requests. The later tests leave the sites aside and exercise the parts beneath them: host name
// matching, token checks, the metrics text and the step from one published state to the next.
constexpr const char* kToken = "0123456789abcdef-secret";

std::string header(const web::HttpResponse& response, const std::string& name) {
    for (const auto& [key, value] : response.headers) {
        if (key == name) return value;
    }
    return "<none>";
}

class SiteTest : public ::testing::Test {
protected:
    SiteTest() { web_test::publishSample(store_); }

    web::HttpResponse get(const std::string& target, const web::Site& site, const char* method = "GET",
                          const char* authorization = "") {
        return web::respond(site, {method, target, authorization});
    }

    uchet_test::FakeEnv env_;
    web::BoardStore store_{{"08:00", "20:30"}, env_};
    web::Site open_{store_, env_, web::AccessToken(), "1.2.3", 60000, "regular-face", "bold-face"};
    web::Site guarded_{store_, env_, web::AccessToken(kToken), "1.2.3", 60000, "regular-face", "bold-face"};
};

struct RequestCase {
    const char* method;
    const char* target;
    // Chooses guarded_ when true and open_ when false; the credentials themselves travel in the
    // target or in authorization.
    bool guarded;
    const char* authorization;
    unsigned status;
    const char* contentType;
    // Matched as a substring. An empty part is found in whatever body comes back, so such a row
    // checks the status and headers but not the body.
    const char* bodyHas;  // a part of the body ("" for HEAD)
};

TEST_F(SiteTest, RequestTable) {
    const std::string bearer = std::string("Bearer ") + kToken;
    const std::string boardWithToken = std::string("/api/v1/board?token=") + kToken;
    const RequestCase cases[] = {
        {"GET", "/", false, "", 200, "text/html; charset=utf-8", "id=\"LabelL1Average\""},
        {"GET", "/api/v1/board", false, "", 200, "application/json", "\"name\":\"LabelAll\",\"text\":\"6000\""},
        {"GET", "/metrics", false, "", 200, "text/plain; version=0.0.4; charset=utf-8",
         "uchet_line_packs{line=\"ПЭТ-12\"} 6000"},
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
        {"GET", "/api/v1/board?from=8-00&to=07:00", false, "", 400, "application/json",
         "from: '8-00' is not a time HH:MM"},
        {"GET", "/api/v1/board?from=a&to=z", false, "", 400, "application/json", "from: 'a' is not a time HH:MM"},
        {"GET", "/api/v1/board?to=8:00", false, "", 400, "application/json", "to: '8:00' is not a time HH:MM"},
        {"GET", "/?from=24:00", false, "", 400, "text/plain; charset=utf-8", "from: '24:00' is not a time HH:MM"},
        {"GET", "/api/v1/board?from=08:000", false, "", 400, "application/json", "from: '08:000' is not a time HH:MM"},
        {"GET", "/api/v1/board?colour=red", false, "", 400, "application/json", "Unknown query parameter 'colour'"},
        {"GET", "/api/v1/board?from=08:00&from=09:00", false, "", 400, "application/json", "given twice"},
        {"GET", "/api/v1/board?from=%ZZ", false, "", 400, "application/json", "Bad percent escape"},
        {"GET", "/api/v1/board?from=%0A", false, "", 400, "application/json", "Control character"},
        {"GET", "/api/v1/board?from=%FF", false, "", 400, "application/json", "not valid UTF-8"},
        {"GET", "/metrics?a=1&b=2&c=3&d=4&e=5&f=6&g=7&h=8&i=9", false, "", 400, "text/plain; charset=utf-8",
         "Too many query parameters"},
        {"GET", "/api/v1/board", true, "", 401, "application/json", "access token"},
        {"GET", "/metrics", true, "Bearer wrong-token-of-some-length", 401, "text/plain; charset=utf-8",
         "access token"},
        {"GET", "/", true, "Basic dXNlcjpwYXNz", 401, "text/plain; charset=utf-8", "access token"},
        {"GET", "/metrics", true, bearer.c_str(), 200, "text/plain; version=0.0.4; charset=utf-8",
         "uchet_pass_success 1"},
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
        EXPECT_EQ(header(response, "X-Content-Type-Options"), "nosniff");
        EXPECT_NE(header(response, "Content-Security-Policy").find("script-src 'self'"), std::string::npos);
        if (c.status == 405) {
            EXPECT_EQ(header(response, "Allow"), "GET, HEAD");
        }
        if (c.status == 401) {
            EXPECT_EQ(header(response, "WWW-Authenticate"), "Bearer realm=\"uchet\"");
        }
    }
}

TEST_F(SiteTest, TheFiguresRoomEndsAtTheCaptionBesideItOrThePanelsBevel) {
    const std::string page = get("/", open_).body;
    const struct {
        const char* label;
        int room;
    } cases[] = {
        {"LabelAllDal", 345 - 231},     // up to «дал»
        {"LabelPrice", 294 - 72},       // up to «руб»
        {"LabelTime", 384 - 248},       // up to the header's caption
        {"LabelIdle", 202 - 2 - 56},    // nothing beside it: the panel's inner bevel
        {"LabelL1Average", 204 - 111},  // up to «Минимальная»
    };
    for (const auto& c : cases) {
        const std::string attribute =
            std::string("id=\"") + c.label + "\" data-room=\"" + std::to_string(c.room) + "\"";
        EXPECT_NE(page.find(attribute), std::string::npos) << attribute;
    }
    EXPECT_EQ(page.find("id=\"LabelAllTxt1\" data-room"), std::string::npos) << "captions keep their size";
}

TEST_F(SiteTest, ApiAnswersAreNotCached) {
    for (const char* target : {"/api/v1/board", "/metrics", "/healthz"}) {
        EXPECT_EQ(header(get(target, open_), "Cache-Control"), "no-store") << target;
    }
}

// A browser that opens the page by an address with a token does not add that token to the
// stylesheet, script or font requests by itself, so the token must be written into each link. The
// chain has two steps: the page links to the CSS and script, and the CSS links to the font.
TEST_F(SiteTest, TokenInTheAddressReachesThePagesOwnLinks) {
    const std::string target = std::string("/?token=") + kToken;
    const web::HttpResponse page = get(target, guarded_);
    ASSERT_EQ(page.status, 200u);
    EXPECT_NE(page.body.find(std::string("/board.css?token=") + kToken), std::string::npos);
    EXPECT_NE(page.body.find(std::string("/board.js?token=") + kToken), std::string::npos);
    // The stylesheet is fetched with its own token, as the page's link would do it, because its
    // text depends on how that request was authorised.
    const web::HttpResponse css = get(std::string("/board.css?token=") + kToken, guarded_);
    EXPECT_NE(css.body.find(std::string("/fonts/tahoma.ttf?token=") + kToken), std::string::npos);
    // With the header instead, the links stay plain.
    const web::HttpResponse viaHeader = get("/", guarded_, "GET", (std::string("Bearer ") + kToken).c_str());
    EXPECT_EQ(viaHeader.body.find("?token="), std::string::npos);
}

TEST_F(SiteTest, AnotherWindowIsPendingUntilItsFirstPass) {
    const web::HttpResponse first = get("/api/v1/board?from=20:00&to=08:00", open_);
    EXPECT_EQ(first.status, 503u);
    EXPECT_EQ(header(first, "Retry-After"), "1");
    EXPECT_NE(first.body.find("\"status\":\"pending\""), std::string::npos);
    EXPECT_NE(first.body.find("\"window\":{\"from\":\"20:00\",\"to\":\"08:00\"}"), std::string::npos);
    EXPECT_EQ(store_.nextPending(), (web::WindowTexts{"20:00", "08:00"}));
    EXPECT_EQ(store_.nextPending(), std::nullopt) << "handed to the pass thread once";
}

// "HH:00"-"23:MM" windows, all different, as a client asking random ones makes them.
web::WindowTexts nthWindow(int n) {
    const auto two = [](int value) { return (value < 10 ? "0" : "") + std::to_string(value); };
    return {two(n / 60 % 23) + ":00", "23:" + two(n % 60)};
}

// "HH:MM" of a minute of the day.
std::string hhmm(int minute) {
    const auto two = [](int value) { return (value < 10 ? "0" : "") + std::to_string(value); };
    return two(minute / 60) + ":" + two(minute % 60);
}

class WindowRoomTest : public ::testing::Test {
protected:
    WindowRoomTest() { web_test::publishSample(store_); }

    // Asks the window from the address; true when it had its state.
    bool ask(const web::WindowTexts& window, const std::string& client) {
        const bool had = store_.lookup(window, client) != nullptr;
        env_.advance(std::chrono::microseconds(50));  // asked at distinct instants
        return had;
    }
    void runPending() {
        while (const auto window = store_.nextPending()) store_.publish(*window, state_);
    }
    bool kept(const web::WindowTexts& window) {
        const auto all = store_.windowsToRun();
        return std::find(all.begin(), all.end(), window) != all.end();
    }
    // The page's answers to 20 polls a second apart from `client`, started during a flood:
    // `floodAsk(n)` asks the flood's n-th window, 400 between two polls, and a first pass is made
    // after every `asksPerPass` of them.
    std::vector<bool> pollsDuringFlood(const web::WindowTexts& page, const std::string& client,
                                       const std::function<void(int)>& floodAsk, int asksPerPass) {
        int flood = 0;
        const auto floodFor = [&](int asks) {
            for (int i = 0; i < asks; ++i) {
                floodAsk(flood++);
                if (i % asksPerPass == asksPerPass - 1) {
                    if (const auto next = store_.nextPending()) store_.publish(*next, state_);
                }
            }
        };
        floodFor(400);
        std::vector<bool> answered;
        for (int poll = 0; poll < 20; ++poll) {
            answered.push_back(ask(page, client));
            floodFor(400);
            env_.advance(std::chrono::milliseconds(980));  // a second between the page's polls
        }
        return answered;
    }

    uchet_test::FakeEnv env_;
    web::BoardStore store_{{"08:00", "20:30"}, env_};
    std::shared_ptr<const web::BoardState> state_ = web::nextState(nullptr, web_test::samplePass(), 60000);
};

TEST_F(WindowRoomTest, OneAddressFloodingWindowsMakesRoomAmongItsOwnOnly) {
    const web::WindowTexts manager{"07:35", "20:05"};
    EXPECT_FALSE(ask(manager, "10.0.0.2"));
    runPending();
    for (int n = 0; n < 500; ++n) ask(nthWindow(n), "10.0.0.9");
    EXPECT_TRUE(ask(manager, "10.0.0.2")) << "the manager's window kept its state";
    const auto all = store_.windowsToRun();
    EXPECT_EQ(all.size(), 2 + web::BoardStore::kWindowsPerAddress) << "the default, the manager's, the flood's own";
    EXPECT_TRUE(kept(nthWindow(499)));
    EXPECT_TRUE(kept(store_.defaultWindow()));
}

TEST_F(WindowRoomTest, AWindowNobodyAskedForAnHourIsDroppedAndTheDefaultNever) {
    const web::WindowTexts polled{"07:35", "20:05"}, left{"06:00", "18:00"};
    ask(polled, "10.0.0.2");
    ask(left, "10.0.0.3");
    runPending();
    env_.advance(web::BoardStore::kWindowKeptFor - std::chrono::minutes(1));
    EXPECT_TRUE(ask(polled, "10.0.0.2"));
    EXPECT_TRUE(kept(left)) << "59 minutes unasked: still kept";
    env_.advance(std::chrono::minutes(2));
    EXPECT_FALSE(kept(left)) << "61 minutes unasked";
    EXPECT_TRUE(kept(polled));
    env_.advance(std::chrono::hours(5));
    EXPECT_FALSE(kept(polled));
    EXPECT_TRUE(kept(store_.defaultWindow()));
}

TEST_F(WindowRoomTest, ANewWindowsFirstPassComesInTurnByAddress) {
    for (int n = 0; n < 4; ++n) ask(nthWindow(n), "10.0.0.9");
    const web::WindowTexts manager{"07:35", "20:05"};
    ask(manager, "10.0.0.2");
    EXPECT_EQ(store_.nextPending(), manager) << "one new window before a client's four";
    store_.publish(manager, state_);
    EXPECT_TRUE(ask(manager, "10.0.0.2"));
    EXPECT_EQ(store_.nextPending(), nthWindow(0));
    EXPECT_EQ(store_.nextPending(), nthWindow(1));
}

TEST_F(WindowRoomTest, BehindOneAddressAWindowAskedAgainIsKeptBeforeThoseAskedOnce) {
    // A reverse proxy makes every client one address: the page's window, asked again, stays.
    const web::WindowTexts page{"07:35", "20:05"};
    ask(page, "127.0.0.1");
    runPending();
    EXPECT_TRUE(ask(page, "127.0.0.1"));
    for (int n = 0; n < 100; ++n) ask(nthWindow(n), "127.0.0.1");
    EXPECT_TRUE(ask(page, "127.0.0.1"));
    // Of the flood's windows, still waiting for their first pass, the most recent go first: the
    // oldest are next for theirs.
    EXPECT_TRUE(kept(nthWindow(99)));
    EXPECT_TRUE(kept(nthWindow(0)));
    EXPECT_FALSE(kept(nthWindow(98)));
}

TEST_F(WindowRoomTest, AFullStoreTakesRoomFromTheAddressHoldingMost) {
    // Fifteen windows fill the room beside the default: four from one address, one from each of
    // eleven others.
    for (int n = 0; n < 15; ++n) ask(nthWindow(n), "10.0.1." + std::to_string(n < 4 ? 0 : n));
    ASSERT_EQ(store_.windowsToRun().size(), web::BoardStore::kMaxWindows);
    ask(nthWindow(3), "10.0.1.0");  // asked again: its address's last to go
    ask({"20:00", "08:00"}, "10.0.2.1");
    EXPECT_TRUE(kept({"20:00", "08:00"})) << "taken in, not refused";
    EXPECT_EQ(store_.windowsToRun().size(), web::BoardStore::kMaxWindows);
    // Of the address holding most, the window asked once most recently (all wait for their
    // first pass: the older are next for it).
    EXPECT_FALSE(kept(nthWindow(2))) << "the most recently asked once of the address holding most";
    for (int n = 0; n < 15; ++n) {
        if (n != 2) {
            EXPECT_TRUE(kept(nthWindow(n))) << n;
        }
    }
    EXPECT_TRUE(kept(store_.defaultWindow()));
}

TEST_F(WindowRoomTest, SixteenAddressesOfWindowsNeverPushOutAPageAtTheLowestAddress) {
    // Every address holds one window, so every address holds the most: the page's window,
    // asked again at every poll, is the last to go whatever the order of the addresses' texts.
    int round = 0;
    for (const std::string page : {"10.0.0.1", "2001:db8::1"}) {
        SCOPED_TRACE(page);
        const web::WindowTexts window{"07:3" + std::to_string(round), "20:05"};
        const int firstFlood = 1000 * round++;
        ask(window, page);
        runPending();
        EXPECT_TRUE(ask(window, page)) << "asked again after its first pass, as the page does";
        int answered = 0, polls = 0;
        for (int n = 0; n < 320; ++n) {
            ask(nthWindow(firstFlood + n), "10.0.1." + std::to_string(2 + n % 16));
            if (n % 16 == 15) {
                ++polls;
                answered += ask(window, page) ? 1 : 0;
                runPending();
            }
        }
        EXPECT_EQ(answered, polls);
    }
}

TEST_F(WindowRoomTest, AnIpv6Slash64IsOneClient) {
    EXPECT_EQ(web::clientOf("2001:db8:1:2::5"), web::clientOf("2001:db8:1:2:ffff::9"));
    EXPECT_EQ(web::clientOf("2001:db8:1:2::5"), "2001:db8:1:2::/64");
    EXPECT_NE(web::clientOf("2001:db8:1:2::5"), web::clientOf("2001:db8:1:3::5"));
    EXPECT_NE(web::clientOf("10.0.0.1"), web::clientOf("10.0.0.2"));
    EXPECT_EQ(web::clientOf("::1"), "::1");
    // Sixteen addresses of one /64 make room among their own kWindowsPerAddress.
    const web::WindowTexts page{"07:35", "20:05"};
    ask(page, "::1");
    runPending();
    for (int n = 0; n < 64; ++n) ask(nthWindow(n), "2001:db8::" + std::to_string(n % 16 + 1));
    EXPECT_EQ(store_.windowsToRun().size(), 2 + web::BoardStore::kWindowsPerAddress);
    EXPECT_TRUE(ask(page, "::1"));
}

TEST_F(WindowRoomTest, APageStartingDuringAFloodFromSixteenAddressesGetsItsWindow) {
    // Sixteen addresses ask random windows far faster than first passes are made (100 between two
    // passes), each holding about one window as the page does; some of their windows come again
    // after being dropped, as random ones drawn from 5,000 do. The page starts during the flood
    // and asks its own once a second: the flood's addresses, bringing in new windows without end,
    // give way before the page's single one, and its first pass comes in its turn.
    const web::WindowTexts page{"07:35", "20:05"};
    std::minstd_rand chance(35);
    const std::vector<bool> answered = pollsDuringFlood(
        page, "10.0.0.1",
        [&](int n) {
            const int k = static_cast<int>(chance() % 5000);
            ask({hhmm(k % 1440), hhmm(k / 1440)}, "10.0.1." + std::to_string(2 + n % 16));
        },
        100);
    const auto first = std::find(answered.begin(), answered.end(), true);
    EXPECT_LE(first - answered.begin(), 1) << "pending at its first poll at most";
    EXPECT_EQ(std::count(first, answered.end(), false), 0) << "every poll after its first pass";
}

TEST_F(WindowRoomTest, BehindOneAddressEightPollingPagesKeepTheirWindowsBesideAFlood) {
    // A reverse proxy: eight pages, started one after another, poll eight windows once a second,
    // and then a flood of new windows comes through the same address. Polled windows count each in its own share, so
    // the pages keep theirs beside each other, and the flood makes room among its own (before,
    // the address's 4 windows were all the pages had).
    std::vector<web::WindowTexts> pages;
    for (int n = 0; n < 8; ++n) pages.push_back({"07:3" + std::to_string(n), "20:05"});
    for (const auto& page : pages) {  // started one after another, each polling at once
        ask(page, "192.168.5.1");
        runPending();
        for (int poll = 0; poll < 2; ++poll) EXPECT_TRUE(ask(page, "192.168.5.1"));
        env_.advance(std::chrono::seconds(1));
    }
    int answered = 0, polls = 0;
    for (int second = 0; second < 10; ++second) {
        for (int n = 0; n < 200; ++n) {
            ask(nthWindow(200 * second + n), "192.168.5.1");
            if (n % 50 == 49) {
                if (const auto next = store_.nextPending()) store_.publish(*next, state_);
            }
        }
        for (const auto& page : pages) {
            ++polls;
            answered += ask(page, "192.168.5.1") ? 1 : 0;
        }
        env_.advance(std::chrono::milliseconds(990));
    }
    EXPECT_EQ(answered, polls);
}

TEST_F(WindowRoomTest, BehindOneAddressAPageStartingDuringAFloodGetsItsWindow) {
    // A reverse proxy: every client one address. The flood asks new windows far faster than
    // first passes are made (50 between two passes) and never asks one again; the page asks its
    // own once a second. Its window may be pushed out before its first pass, but asked again it
    // is known for a page's: its first pass comes next, and it stays.
    const web::WindowTexts page{"07:35", "20:05"};
    // Random windows seldom come twice: every one another here.
    const std::vector<bool> answered = pollsDuringFlood(
        page, "192.168.5.1",
        [&](int n) {
            ask({hhmm(n % 1440), hhmm(n / 1440 % 1440)}, "192.168.5.1");
        },
        50);
    const auto first = std::find(answered.begin(), answered.end(), true);
    // Pushed out at its first poll, known for a page's at its second, passed before the third.
    EXPECT_LE(first - answered.begin(), 2) << "pending at its first two polls at most";
    EXPECT_EQ(std::count(first, answered.end(), false), 0) << "every poll after its first pass";
}

TEST_F(SiteTest, OnlyTheHistoryRoutesLeaveTheIoThread) {
    const auto fromMemory = [](const web::Site& site, const std::string& target, const char* method = "GET",
                               const char* authorization = "") {
        return web::answeredFromMemory(site, {method, target, authorization});
    };
    for (const web::Route& route : web::routes()) {
        const bool readsTables = route.path == "/history" || route.path == "/history.csv" ||
                                 route.path == "/history.xlsx" || route.path == "/api/v1/history" ||
                                 route.path == "/shift";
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
    const web::HttpResponse busy = web::busyResponse({"HEAD", "/api/v1/history?from=2026-01-01", ""});
    EXPECT_EQ(busy.status, 503u);
    EXPECT_EQ(header(busy, "Retry-After"), "5");
    EXPECT_EQ(busy.contentType, "application/json");
    EXPECT_TRUE(busy.headOnly);
    EXPECT_EQ(header(busy, "X-Content-Type-Options"), "nosniff");
}

TEST(HostNamesTest, OnlyTheNamesTheServiceIsReachedBy) {
    const web::HostNames hosts({"192.168.5.20", "Board.Plant.Example", "2001:db8::7"});
    const struct {
        const char* host;
        bool allowed;
    } cases[] = {
        {"localhost", true},
        {"LOCALHOST:8080", true},
        {"localhost.", true},
        {"127.0.0.1:8080", true},
        {"127.5.6.7", true},
        {"[::1]:8080", true},
        {"[::ffff:127.0.0.1]", true},
        {"192.168.5.20:80", true},
        {"board.plant.example", true},
        {"board.plant.example:8080", true},
        {"[2001:DB8:0::7]:8080", true},
        {"attacker.example:8080", false},
        {"attacker.example", false},
        {"192.168.5.21", false},
        {"localhost.attacker.example", false},
        {"", false},
        {":8080", false},
        {"localhost:", false},
        {"localhost:80:80", false},
        {"localhost:x", false},
        {"[::1", false},
        {"[::1]x", false},
        {"::1", false},
        {"[127.0.0.1]", false},
        {"board.plant.example\r\n", false},
        {"[::1%lo]", false},
    };
    for (const auto& c : cases) EXPECT_EQ(hosts.allows(c.host), c.allowed) << c.host;
    // No address is read only up to a NUL.
    EXPECT_FALSE(hosts.allows(std::string("[::ffff:127.0.0.2\0\x7f]:8080", 25)));
    EXPECT_FALSE(hosts.allows(std::string("127.0.0.1\0.attacker.example", 27)));
    EXPECT_TRUE(web::HostNames::forListening("127.0.0.1", {}).allows("127.0.0.1:1"));
    EXPECT_FALSE(web::HostNames::forListening("127.0.0.1", {}).allows("10.1.2.3"));
    EXPECT_TRUE(web::HostNames::forListening("127.0.0.1", {"wallboard"}).allows("WallBoard:8080"));
}

// On a wildcard listen an address is allowed when the connection was made to it, which needs
// no list of the machine's interfaces (one a sandbox may forbid asking for, or that changes).
TEST(HostNamesTest, OnAWildcardListenTheAddressTheConnectionReachedIsAllowed) {
    const auto at = [](const char* text) { return std::optional(boost::asio::ip::make_address(text)); };
    const web::HostNames v4 = web::HostNames::forListening("0.0.0.0", {});
    const web::HostNames v6 = web::HostNames::forListening("::", {"wallboard"});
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
        {v6, "[fe80::1%eth0]", at("fe80::1"), false},   // no zone: one address, one spelling
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.hosts.allows(c.host, c.reachedAt), c.allowed)
            << c.host << " at " << (c.reachedAt ? c.reachedAt->to_string() : "-");
    }
}

TEST(MetricsTest, AFailedPassShowsOnlyTheLinesItReached) {
    const auto good = web::nextState(nullptr, web_test::samplePass(), 60000);
    web::PassSnapshot failed = web_test::samplePass(engine::PassStatus::Failed);
    failed.lines[1].figures.reset();  // it stopped at Линия 1's table
    const std::string text = web::metricsText(web::nextState(good.get(), failed, 60000).get(), "1.2.3");
    EXPECT_NE(text.find("uchet_line_packs{line=\"ПЭТ-12\"} 6000\n"), std::string::npos);
    EXPECT_EQ(text.find("{line=\"Линия 1\"}"), std::string::npos);
    EXPECT_NE(text.find("uchet_pass_success 0\n"), std::string::npos);
    EXPECT_NE(text.find("uchet_pass_failures_total 1\n"), std::string::npos);

    web::PassSnapshot pause = web_test::samplePass(engine::PassStatus::DailyPause);
    for (auto& line : pause.lines) line.figures.reset();
    const std::string paused = web::metricsText(web::nextState(good.get(), pause, 60000).get(), "1.2.3");
    EXPECT_NE(paused.find("uchet_line_packs{line=\"Линия 1\"} 6000\n"), std::string::npos);
    EXPECT_NE(paused.find("uchet_pass_success 1\n"), std::string::npos);
}

TEST_F(SiteTest, HealthFollowsTheLastPass) {
    web_test::publishSample(store_, engine::PassStatus::Failed);
    const web::HttpResponse failed = get("/healthz", open_);
    EXPECT_EQ(failed.status, 503u);
    EXPECT_NE(failed.body.find("Table does not exist."), std::string::npos);
    web_test::publishSample(store_, engine::PassStatus::DailyPause);
    EXPECT_EQ(get("/healthz", open_).status, 200u);
}

TEST(TokenTest, AcceptsOnlyTheWholeToken) {
    const web::AccessToken token(kToken);
    EXPECT_TRUE(token.accepts(kToken));
    for (const char* other :
         {"", "0123456789abcdef-secreT", "0123456789abcdef-secret2", "0123456789abcdef-secre", "x"}) {
        EXPECT_FALSE(token.accepts(other)) << other;
    }
    EXPECT_EQ(web::bearerToken("Bearer abc"), "abc");
    EXPECT_EQ(web::bearerToken("bearer abc"), "abc");
    EXPECT_EQ(web::bearerToken("Basic abc"), "");
    EXPECT_EQ(web::bearerToken("Bearer "), "");
}

TEST(StateTest, FailedPassKeepsTheFiguresAndTheLastGoodInstant) {
    const auto good = web::nextState(nullptr, web_test::samplePass(), 60000);
    web::PassSnapshot failed = web_test::samplePass(engine::PassStatus::Failed);
    failed.instant.time.minute = 1;
    for (auto& line : failed.lines) line.figures.reset();
    const auto next = web::nextState(good.get(), failed, 60000);
    ASSERT_TRUE(next->lines[0].figures);
    EXPECT_EQ((*next->lines[0].figures)[stats::Figure::Packs], 6000);
    EXPECT_EQ(next->lastGoodInstant, good->latest->instant);
    EXPECT_EQ(next->failures, 1u);
    EXPECT_EQ(next->passes, 2u);
    EXPECT_NE(next->boardJson.find("\"message\":\"Table does not exist.\\nFile: /data/41272026.dbf\""),
              std::string::npos);
    EXPECT_NE(next->boardJson.find("\"last_good\":\"2026-06-15 12:00:05.250\""), std::string::npos);
}

// The service's own window texts that the pass refuses ("--from 8") make its passes fail: the
// board's answer says so with the labels the pass wrote; only the client's own texts are a 400.
TEST(ServiceWindowTest, TheServicesOwnWindowTextsAreAFailedPassNotTheClientsFault) {
    uchet_test::FakeEnv env;
    web::BoardStore store({"8", "0:00"}, env);
    web::Site site{store, env, web::AccessToken(), "1.2.3", 60000, "", ""};
    web::PassSnapshot pass = web_test::samplePass(engine::PassStatus::Failed);
    pass.fromText = "8";
    pass.toText = "0:00";
    pass.message = "'8' is not a valid time";
    pass.labels = {{"LabelDate", "15.06.2026"}, {"LabelTime", "12:00"}};
    for (auto& line : pass.lines) line.figures.reset();
    store.publish(store.defaultWindow(), web::nextState(nullptr, pass, 60000));

    const web::HttpResponse board = web::respond(site, {"GET", "/api/v1/board", ""});
    EXPECT_EQ(board.status, 200u);
    for (const char* part : {"\"window\":{\"from\":\"8\",\"to\":\"0:00\"},\"status\":\"failed\","
                             "\"message\":\"'8' is not a valid time\"",
                             "\"labels\":[{\"name\":\"LabelDate\",\"text\":\"15.06.2026\"},"
                             "{\"name\":\"LabelTime\",\"text\":\"12:00\"}]"}) {
        EXPECT_NE(board.body.find(part), std::string::npos) << part << "\n" << board.body;
    }
    EXPECT_EQ(web::respond(site, {"GET", "/", ""}).status, 200u);
    EXPECT_EQ(web::respond(site, {"GET", "/healthz", ""}).status, 503u);
    // A client's window of HH:MM texts beside the service's own To is its own window, run as any.
    EXPECT_EQ(web::respond(site, {"GET", "/api/v1/board?from=20:00", ""}).status, 503u);
    EXPECT_NE(web::respond(site, {"GET", "/api/v1/board?from=20:00", ""}).body.find("pending"), std::string::npos);
    const web::HttpResponse own = web::respond(site, {"GET", "/api/v1/board?from=8", ""});
    EXPECT_EQ(own.status, 400u);
    EXPECT_NE(own.body.find("from: '8' is not a time HH:MM"), std::string::npos);

    pass.status = engine::PassStatus::DailyPause;
    pass.message.clear();
    store.publish(store.defaultWindow(), web::nextState(nullptr, pass, 60000));
    const web::HttpResponse paused = web::respond(site, {"GET", "/api/v1/board", ""});
    EXPECT_EQ(paused.status, 200u);
    EXPECT_NE(paused.body.find("\"status\":\"daily_pause\""), std::string::npos);
}

// Reference tables that did not load are a failure everywhere the service is asked, until a
// pass loads them.
TEST_F(SiteTest, ReferenceTablesNotLoadedAreAFailureUntilTheyLoad) {
    web::PassSnapshot missing = web_test::samplePass();
    missing.referenceTablesError = "TableTarif: Field 'TARIF' not found";
    store_.publish(store_.defaultWindow(), web::nextState(nullptr, missing, 60000));
    const web::HttpResponse health = get("/healthz", open_);
    EXPECT_EQ(health.status, 503u);
    EXPECT_EQ(health.body,
              "failed: the reference tables Volum.dbf and Tarif.DBF are not loaded: "
              "TableTarif: Field 'TARIF' not found\n");
    const web::HttpResponse board = get("/api/v1/board", open_);
    EXPECT_EQ(board.status, 200u);
    EXPECT_NE(board.body.find("\"status\":\"ok\",\"reference_tables\":{\"ok\":false,\"message\":"
                              "\"TableTarif: Field 'TARIF' not found\"}"),
              std::string::npos)
        << board.body;
    EXPECT_NE(get("/metrics", open_)
                  .body.find("\n# TYPE uchet_reference_tables_loaded gauge\n"
                             "uchet_reference_tables_loaded 0\n"),
              std::string::npos);

    // In the daily pause too; a failed pass says both.
    missing.status = engine::PassStatus::DailyPause;
    store_.publish(store_.defaultWindow(), web::nextState(nullptr, missing, 60000));
    EXPECT_EQ(get("/healthz", open_).status, 503u);
    missing = web_test::samplePass(engine::PassStatus::Failed);
    missing.referenceTablesError = "Table does not exist.\nFile: /data/Volum.dbf";
    store_.publish(store_.defaultWindow(), web::nextState(nullptr, missing, 60000));
    EXPECT_EQ(get("/healthz", open_).body,
              "failed: Table does not exist.\nFile: /data/41272026.dbf\n"
              "failed: the reference tables Volum.dbf and Tarif.DBF are not loaded: Table does not exist.\n"
              "File: /data/Volum.dbf\n");

    web_test::publishSample(store_);
    EXPECT_EQ(get("/healthz", open_).body, "ok\n");
    EXPECT_NE(get("/api/v1/board", open_).body.find("\"reference_tables\":{\"ok\":true}"), std::string::npos);
    EXPECT_NE(get("/metrics", open_).body.find("\nuchet_reference_tables_loaded 1\n"), std::string::npos);
}

// A line whose latest record is dated after the pass: its minutes ahead on /metrics (0 when in
// time) and, once more than two, in the board's answer for the page's banner; the daily pause
// keeps them as it keeps the figures.
TEST(MetricsTest, ALoggerClockAheadIsShownByLine) {
    web::PassSnapshot pass = web_test::samplePass();
    pass.lines[0].minutesAhead = 27;
    pass.lines[1].minutesAhead = 2;
    const auto state = web::nextState(nullptr, pass, 60000);
    const std::string text = web::metricsText(state.get(), "1.2.3");
    for (const char* part : {"uchet_line_clock_ahead_seconds{line=\"ПЭТ-12\"} 1620\n",
                             "uchet_line_clock_ahead_seconds{line=\"Линия 1\"} 120\n"}) {
        EXPECT_NE(text.find(part), std::string::npos) << part << "\n" << text;
    }
    EXPECT_NE(state->boardJson.find("\"line\":\"ПЭТ-12\",\"last_record\":{\"date\":\"15.06.2026\",\"time\":"
                                    "\"11:59\"},\"stale\":false,\"clock_ahead_minutes\":27}"),
              std::string::npos)
        << state->boardJson;
    EXPECT_NE(state->boardJson.find("\"stale\":false,\"clock_ahead_minutes\":null}]"), std::string::npos);

    web::PassSnapshot pause = web_test::samplePass(engine::PassStatus::DailyPause);
    for (auto& line : pause.lines) {
        line.figures.reset();
        line.minutesAhead.reset();
    }
    const std::string paused = web::metricsText(web::nextState(state.get(), pause, 60000).get(), "1.2.3");
    EXPECT_NE(paused.find("uchet_line_clock_ahead_seconds{line=\"ПЭТ-12\"} 1620\n"), std::string::npos);

    pass.lines[0].minutesAhead = -3;     // in time: records from before the pass
    pass.lines[1].minutesAhead.reset();  // no record in the window
    const std::string inTime = web::metricsText(web::nextState(nullptr, pass, 60000).get(), "1.2.3");
    EXPECT_NE(inTime.find("uchet_line_clock_ahead_seconds{line=\"ПЭТ-12\"} 0\n"), std::string::npos);
    EXPECT_EQ(inTime.find("uchet_line_clock_ahead_seconds{line=\"Линия 1\"}"), std::string::npos);
}

// The stops' table ends with the shift's own lost profit; where the rows' cut figures do not
// add up to it, a line under the table says by how much and why.
TEST(ShiftPage, TheStopsEndWithTheShiftsLostProfitAndSayWhyTheRowsDiffer) {
    history::ShiftDetail detail{{2026, 6, 16}, {"20:00", "08:00"}, {}, false};
    for (auto& line : detail.lines)
        line.cells.assign(static_cast<std::size_t>(detail.cellCount()), history::MinuteClass::NoRecord);
    const auto stop = [](const char* from, const char* to, int minutes, double lost, const char* text) {
        history::Stop s;
        s.fromText = from;
        s.toText = to;
        s.minutes = minutes;
        s.LostProfit = lost;
        s.lostProfitText = text;
        return s;
    };
    // Three stops of 1.005 each: every row cut to 1,00, the shift's 3.015 once to 3,01.
    auto& pet = detail.lines[0];
    pet.stops = {stop("20:01", "20:02", 2, 1.005, "1,00"), stop("22:00", "22:00", 1, 1.005, "1,00"),
                 stop("02:00", "02:03", 4, 1.005, "1,00")};
    pet.figures.totals.LostProfit = 3.015;
    pet.figures.texts[5] = "3,01";
    // Rows that add up exactly: no line.
    auto& line1 = detail.lines[1];
    line1.stops = {stop("20:01", "20:01", 1, 1.25, "1,25"), stop("21:00", "21:01", 2, 2.5, "2,5")};
    line1.figures.totals.LostProfit = 3.75;
    line1.figures.texts[5] = "3,75";
    const std::string html = web::shiftPageHtml(detail, {{2026, 6, 16}, {9, 0, 0, 0}}, "", "");
    const auto section = [&](const char* id) {
        const std::size_t start = html.find(id);
        return html.substr(start, html.find("</section>", start) - start);
    };
    const std::string first = section("id=\"line-4127\""), second = section("id=\"line-4705\"");
    EXPECT_NE(first.find("<tfoot><tr><th colspan=\"2\">Итого за смену</th><td class=\"number\">7</td><td "
                         "class=\"number\">3,01</td></tr></tfoot>"),
              std::string::npos)
        << first;
    EXPECT_NE(first.find("<p class=\"note\">Сумма строк — 3,00, итог — 3,01: "), std::string::npos) << first;
    EXPECT_NE(first.find("на копейку на каждый простой."), std::string::npos) << first;
    EXPECT_NE(second.find("Итого за смену</th><td class=\"number\">3</td><td class=\"number\">3,75</td>"),
              std::string::npos)
        << second;
    EXPECT_EQ(second.find("class=\"note\""), std::string::npos) << second;

    // Idle records outside the stops are said too.
    pet.idleOutsideStops = 2;
    EXPECT_NE(web::shiftPageHtml(detail, {{2026, 6, 16}, {9, 0, 0, 0}}, "", "").find("которых нет в строках (2)"),
              std::string::npos);
}

}  // namespace
