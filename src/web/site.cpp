#include "web/site.h"

#include <exception>

#include "core/json_string.h"
#include "core/minute_of_day.h"
#include "core/shown_text.h"
#include "web/favicon.h"
#include "web/history_routes.h"
#include "web/metrics_text.h"
#include "web/page.h"
#include "web/texts.h"

namespace web {
namespace {

constexpr const char* kContentSecurityPolicy =
    "default-src 'none'; script-src 'self'; style-src 'self'; font-src 'self'; connect-src 'self'; "
    "img-src 'self'; base-uri 'none'; form-action 'none'; frame-ancestors 'none'";

WindowTexts requestedWindow(const Site& site, const Target& target) {
    WindowTexts window = site.store.defaultWindow();
    for (const auto& [name, text] : {std::pair{"from", &window.first}, std::pair{"to", &window.second}}) {
        if (const std::string* asked = target.find(name)) {
            // An office user types times; any other text the board would take only fills the
            // pass thread's room for windows.
            if (uchet::minuteOfDay(*asked) < 0)
                throw BadRequest(std::string(name) + ": '" + *asked + "' is not a time HH:MM");
            *text = *asked;
        }
    }
    // Times HH:MM always make a window; the service's own texts that make none fail its passes,
    // which the answer tells as a failure, not as the client's fault.
    return window;
}

HttpResponse page(const Site& site, const RouteRequest& request) {
    requireKnownParameters(request.target, {"from", "to", "token"});
    requestedWindow(site, request.target);
    return okResponse("text/html; charset=utf-8", pageHtml(request.assetQuery), "no-cache");
}

HttpResponse style(const Site& site, const RouteRequest& request) {
    requireKnownParameters(request.target, {"token"});
    return okResponse("text/css; charset=utf-8", boardCss(request.assetQuery, site.servesFonts()), "no-cache");
}

HttpResponse script(const Site&, const RouteRequest& request) {
    requireKnownParameters(request.target, {"token"});
    return okResponse("text/javascript; charset=utf-8", boardScript(), "no-cache");
}

HttpResponse font(const std::string& face, const RouteRequest& request) {
    requireKnownParameters(request.target, {"token"});
    if (face.empty()) return errorResponse(404, request.target.path, "This font is not installed (package fonts-wine)");
    return okResponse("font/ttf", face, "max-age=86400");
}

HttpResponse fontRegular(const Site& site, const RouteRequest& request) { return font(site.fontRegular, request); }
HttpResponse fontBold(const Site& site, const RouteRequest& request) { return font(site.fontBold, request); }

HttpResponse favicon(const Site&, const RouteRequest& request) {
    requireKnownParameters(request.target, {"token"});
    if (faviconIco().empty()) return errorResponse(404, request.target.path, "No icon");
    return okResponse("image/x-icon", faviconIco(), "max-age=86400");
}

HttpResponse board(const Site& site, const RouteRequest& request) {
    requireKnownParameters(request.target, {"from", "to", "token"});
    const WindowTexts window = requestedWindow(site, request.target);
    const auto state = site.store.lookup(window, request.client);
    if (!state) {
        HttpResponse response = okResponse("application/json", "", "no-store");
        response.status = 503;
        response.headers.emplace_back("Retry-After", "1");
        // The window, so that a page that keeps waiting can say for which.
        response.body =
            "{\"status\":\"pending\",\"error\":\"The first pass for this window is still "
            "running\",\"window\":{\"from\":";
        uchet::appendJsonString(response.body, window.first);
        response.body.append(",\"to\":");
        uchet::appendJsonString(response.body, window.second);
        response.body.append("}}");
        return response;
    }
    return okResponse("application/json", state->boardJson, "no-store");
}

HttpResponse metrics(const Site& site, const RouteRequest& request) {
    requireKnownParameters(request.target, {"token"});
    const auto state = site.store.current(site.store.defaultWindow());
    return okResponse("text/plain; version=0.0.4; charset=utf-8",
                      metricsText(state.get(), site.version, readProcessFigures(),
                                  site.refusedConnections ? site.refusedConnections->counts() : RefusedCounts{},
                                  site.accessLog ? site.accessLog->counts() : AccessLogCounts{}),
                      "no-store");
}

HttpResponse health(const Site& site, const RouteRequest& request) {
    requireKnownParameters(request.target, {"token"});
    const auto state = site.store.current(site.store.defaultWindow());
    HttpResponse response = okResponse("text/plain; charset=utf-8", "", "no-store");
    if (!state) {
        response.status = 503;
        response.body = "no pass yet\n";
    } else if (state->latest->status == engine::PassStatus::Failed) {
        response.status = 503;
        response.body = "failed: " + state->latest->message + "\n";
    } else {
        response.body = state->latest->status == engine::PassStatus::DailyPause ? "ok: daily pause\n" : "ok\n";
    }
    // Sums worked out without tariffs look right and are not: no green until the tables load.
    if (state && state->latest->referenceTablesError) {
        if (response.status != 503) response.body.clear();
        response.status = 503;
        response.body += "failed: the reference tables Volum.dbf and Tarif.DBF are not loaded: " +
                         *state->latest->referenceTablesError + "\n";
    }
    return response;
}

constexpr bool kFromMemory = true;

const Route kRoutes[] = {
    {"/", true, page, kFromMemory},
    {"/board.css", true, style, kFromMemory},
    {"/board.js", true, script, kFromMemory},
    {"/fonts/tahoma.ttf", true, fontRegular, kFromMemory},
    {"/fonts/tahomabd.ttf", true, fontBold, kFromMemory},
    {"/api/v1/board", true, board, kFromMemory},
    {"/metrics", true, metrics, kFromMemory},
    {"/healthz", false, health, kFromMemory},
    // Browsers ask for it without the page's token; the icon tells nothing about the plant.
    {"/favicon.ico", false, favicon, kFromMemory},
    {"/history", true, historyPage},
    {"/history.csv", true, historyCsv},
    {"/history.xlsx", true, historyXlsx},
    {"/history.css", true, historyStyle, kFromMemory},
    {"/api/v1/history", true, historyApi},
    {"/shift", true, shiftPage},
};

const Route* findRoute(std::string_view path) {
    for (const Route& route : kRoutes) {
        if (route.path == path) return &route;
    }
    return nullptr;
}

// "?token=…" with the token percent-encoded (it is printable ASCII, see ReadTokenFile).
std::string tokenQuery(const std::string& token) {
    std::string query = "?token=";
    for (const char c : token) {
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                           c == '_' || c == '.' || c == '~';
        if (plain) {
            query.push_back(c);
        } else {
            query.push_back('%');
            uchet::appendHexDigits(query, static_cast<unsigned char>(c), uchet::HexLetters::Capital);
        }
    }
    return query;
}

void addCommonHeaders(HttpResponse& response) {
    response.headers.emplace_back("Content-Security-Policy", kContentSecurityPolicy);
    response.headers.emplace_back("X-Content-Type-Options", "nosniff");
    response.headers.emplace_back("Referrer-Policy", "no-referrer");
}

bool servedMethod(std::string_view method) { return method == "GET" || method == "HEAD"; }

bool tokenAccepted(const Site& site, const Target& target, const HttpRequest& request) {
    const std::string_view bearer = bearerToken(request.authorization);
    const std::string* inQuery = target.find("token");
    return (!bearer.empty() && site.token.accepts(bearer)) || (inQuery && site.token.accepts(*inQuery));
}

HttpResponse dispatch(const Site& site, const HttpRequest& request) {
    if (!servedMethod(request.method)) {
        HttpResponse response = errorResponse(405, "", "Only GET and HEAD are served");
        response.headers.emplace_back("Allow", "GET, HEAD");
        return response;
    }
    const Target target = parseTarget(request.target);
    const Route* route = findRoute(target.path);
    if (!route) return errorResponse(404, target.path, "No such page");

    std::string assetQuery;
    if (route->needsToken && site.token.required()) {
        if (!tokenAccepted(site, target, request)) {
            HttpResponse response = errorResponse(401, target.path, "A valid access token is needed");
            response.headers.emplace_back("WWW-Authenticate", "Bearer realm=\"uchet\"");
            return response;
        }
        if (target.find("token")) assetQuery = tokenQuery(site.token.value());
    }
    return route->handler(site, RouteRequest{target, assetQuery, request.client});
}

}  // namespace

std::span<const Route> routes() { return kRoutes; }

HttpResponse okResponse(std::string contentType, std::string body, std::string_view cacheControl) {
    HttpResponse response;
    response.contentType = std::move(contentType);
    response.body = std::move(body);
    response.headers.emplace_back("Cache-Control", cacheControl);
    return response;
}

HttpResponse errorResponse(unsigned status, std::string_view path, const std::string& message) {
    HttpResponse response;
    response.status = status;
    response.reason = message;
    response.headers.emplace_back("Cache-Control", "no-store");
    if (path.starts_with("/api/")) {
        response.contentType = "application/json";
        response.body = "{\"error\":";
        uchet::appendJsonString(response.body, message);
        response.body.append("}");
    } else {
        response.contentType = "text/plain; charset=utf-8";
        response.body = message + "\n";
    }
    return response;
}

bool answeredFromMemory(const Site& site, const HttpRequest& request) {
    const std::string_view path = request.target.substr(0, request.target.find('?'));
    const Route* route = findRoute(path);
    if (!route || route->fromMemory || !servedMethod(request.method)) return true;
    // A refusal is made at once: a client without the token never takes a worker's place.
    if (!route->needsToken || !site.token.required()) return false;
    try {
        return !tokenAccepted(site, parseTarget(request.target), request);
    } catch (const BadRequest&) {
        return true;  // a malformed target is refused without reading a table
    }
}

HttpResponse busyResponse(const HttpRequest& request) {
    const std::string_view target = request.target;
    HttpResponse response = errorResponse(503, target.substr(0, target.find('?')),
                                          "The service is busy with other histories; try again soon");
    response.headers.emplace_back("Retry-After", "5");
    response.headOnly = request.method == "HEAD";
    addCommonHeaders(response);
    return response;
}

HttpResponse respond(const Site& site, const HttpRequest& request) {
    HttpResponse response;
    try {
        response = dispatch(site, request);
    } catch (const BadRequest& error) {
        const std::string_view target = request.target;
        response = errorResponse(400, target.substr(0, target.find('?')), error.what());
    } catch (const std::exception& error) {
        response = errorResponse(500, "", "Internal error");
        response.reason = error.what();
    }
    if (response.status == 500 && site.journal) {
        // The route as the access log writes it: never the token.
        const std::string_view target = request.target;
        site.journal({uchet::Priority::Error, "500 for " + std::string(request.method) + " " +
                                                  loggedTarget(target.substr(0, target.find('?')),
                                                               site.token.required() ? site.token.value() : "") +
                                                  ": " + uchet::shownText(response.reason)});
    }
    response.headOnly = request.method == "HEAD";
    addCommonHeaders(response);
    return response;
}

}  // namespace web
