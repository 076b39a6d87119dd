#pragma once

// The service's routes: one fixed table of paths, each with its handler. A request is answered
// from memory only (the pass thread's published states and the files compiled in or read at
// start); nothing in a request ever names a file.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/env.h"
#include "history/statement.h"
#include "web/access_log.h"
#include "web/board_store.h"
#include "web/refused_connections.h"
#include "web/token.h"
#include "web/web_request.h"

namespace web {

struct HttpRequest {
    std::string_view method;
    std::string_view target;
    std::string_view authorization;  // the Authorization header's value, empty when absent
    std::string_view client = {};    // the client's address, for sharing the room for windows fairly
};

struct HttpResponse {
    unsigned status = 200;
    std::string contentType;
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers;  // besides Content-Type
    bool headOnly = false;  // a HEAD request: the length of `body` is sent, not the body
};

struct Site {
    BoardStore& store;
    // The clocks the history routes read (the default month, the shift running now).
    uchet::Env& env;
    AccessToken token;
    std::string version;
    int refreshMs = 60000;
    std::string fontRegular, fontBold;  // the Tahoma-metric faces; empty when not found
    bool servesFonts() const { return !fontRegular.empty() && !fontBold.empty(); }
    // --data: where the history reads the tables; none for the alias Tolm.
    std::optional<std::string> dataDirectory = {};
    // Who bills whom and signs, for the statements (uchet.ini's [statement] and the options).
    history::StatementParties parties = {};
    // The server's count of the connections it refused, for /metrics; none without a server.
    RefusedConnections* refusedConnections = nullptr;
    // The access log, for its counts in /metrics; none when it is off.
    const AccessLog* accessLog = nullptr;
};

// What a handler gets besides the site: the parsed target, and the query to append to the
// page's own links so that a token given in the address reaches them too.
struct RouteRequest {
    const Target& target;
    std::string assetQuery;
    std::string_view client = {};
};

struct Route {
    std::string_view path;
    bool needsToken;  // when the site has a token
    HttpResponse (*handler)(const Site&, const RouteRequest&);
    // Answered at once on the I/O thread; the others (those that read the tables) are made on
    // the workers, so a route added without a word is kept off the I/O thread.
    bool fromMemory = false;
};

std::span<const Route> routes();

// The answer to one request; never throws (a fault inside becomes a 500).
HttpResponse respond(const Site& site, const HttpRequest& request);

// Whether the request's answer comes from memory (and may be made on the I/O thread): a
// route marked so, no route at all, or a refusal (a method not served, a missing or wrong
// token, a malformed target).
bool answeredFromMemory(const Site& site, const HttpRequest& request);

// The answer to a request for table work while the workers are all busy: 503 with Retry-After.
HttpResponse busyResponse(const HttpRequest& request);

// A response with the given status and a short explanation (JSON under /api/, else text).
HttpResponse errorResponse(unsigned status, std::string_view path, const std::string& message);

}  // namespace web
