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

HttpResponse Ok(std::string contentType, std::string body, const char* cacheControl) {
    HttpResponse response;
    response.contentType = std::move(contentType);
    response.body = std::move(body);
    response.headers.emplace_back("Cache-Control", cacheControl);
    return response;
}

WindowTexts RequestedWindow(const Site& site, const Target& target) {
    WindowTexts window = site.store.defaultWindow();
    for (const auto& [name, text] : {std::pair{"from", &window.first}, std::pair{"to", &window.second}}) {
        if (const std::string* asked = target.find(name)) {
            // An office user types times; any other text the board would take only fills the
            // pass thread's room for windows.
            if (uchet::minuteOfDay(*asked) < 0) throw BadRequest(std::string(name) + ": '" + *asked + "' is not a time HH:MM");
            *text = *asked;
        }
    }
    // Times HH:MM always make a window; the service's own texts that make none fail its passes,
    // which the answer tells as a failure, not as the client's fault.
    return window;
}

HttpResponse Page(const Site& site, const RouteRequest& request) {
    RequireKnownParameters(request.target, {"from", "to", "token"});
    RequestedWindow(site, request.target);
    return Ok("text/html; charset=utf-8", PageHtml(request.assetQuery), "no-cache");
}

HttpResponse Style(const Site& site, const RouteRequest& request) {
    RequireKnownParameters(request.target, {"token"});
    return Ok("text/css; charset=utf-8", BoardCss(request.assetQuery, site.servesFonts()), "no-cache");
}

HttpResponse Script(const Site&, const RouteRequest& request) {
    RequireKnownParameters(request.target, {"token"});
    return Ok("text/javascript; charset=utf-8", BoardScript(), "no-cache");
}

HttpResponse Font(const std::string& face, const RouteRequest& request) {
    RequireKnownParameters(request.target, {"token"});
    if (face.empty()) return ErrorResponse(404, request.target.path, "This font is not installed (package fonts-wine)");
    return Ok("font/ttf", face, "max-age=86400");
}

HttpResponse FontRegular(const Site& site, const RouteRequest& request) { return Font(site.fontRegular, request); }
HttpResponse FontBold(const Site& site, const RouteRequest& request) { return Font(site.fontBold, request); }

HttpResponse Favicon(const Site&, const RouteRequest& request) {
    RequireKnownParameters(request.target, {"token"});
    if (FaviconIco().empty()) return ErrorResponse(404, request.target.path, "No icon");
    return Ok("image/x-icon", FaviconIco(), "max-age=86400");
}

HttpResponse Board(const Site& site, const RouteRequest& request) {
    RequireKnownParameters(request.target, {"from", "to", "token"});
    const WindowTexts window = RequestedWindow(site, request.target);
    const auto state = site.store.lookup(window, request.client);
    if (!state) {
        HttpResponse response = Ok("application/json", "", "no-store");
        response.status = 503;
        response.headers.emplace_back("Retry-After", "1");
        // The window, so that a page that keeps waiting can say for which.
        response.body = "{\"status\":\"pending\",\"error\":\"The first pass for this window is still running\",\"window\":{\"from\":";
        uchet::appendJsonString(response.body, window.first);
        response.body.append(",\"to\":");
        uchet::appendJsonString(response.body, window.second);
        response.body.append("}}");
        return response;
    }
    return Ok("application/json", state->boardJson, "no-store");
}

HttpResponse Metrics(const Site& site, const RouteRequest& request) {
    RequireKnownParameters(request.target, {"token"});
    const auto state = site.store.current(site.store.defaultWindow());
    return Ok("text/plain; version=0.0.4; charset=utf-8", MetricsText(state.get(), site.version, ReadProcessFigures(),
                                                                      site.refusedConnections ? site.refusedConnections->counts() : RefusedCounts{},
                                                                      site.accessLog ? site.accessLog->counts() : AccessLogCounts{}),
              "no-store");
}

HttpResponse Health(const Site& site, const RouteRequest& request) {
    RequireKnownParameters(request.target, {"token"});
    const auto state = site.store.current(site.store.defaultWindow());
    HttpResponse response = Ok("text/plain; charset=utf-8", "", "no-store");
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
    {"/", true, Page, kFromMemory},
    {"/board.css", true, Style, kFromMemory},
    {"/board.js", true, Script, kFromMemory},
    {"/fonts/tahoma.ttf", true, FontRegular, kFromMemory},
    {"/fonts/tahomabd.ttf", true, FontBold, kFromMemory},
    {"/api/v1/board", true, Board, kFromMemory},
    {"/metrics", true, Metrics, kFromMemory},
    {"/healthz", false, Health, kFromMemory},
    // Browsers ask for it without the page's token; the icon tells nothing about the plant.
    {"/favicon.ico", false, Favicon, kFromMemory},
    {"/history", true, HistoryPage},
    {"/history.csv", true, HistoryCsv},
    {"/history.xlsx", true, HistoryXlsx},
    {"/history.css", true, HistoryStyle, kFromMemory},
    {"/api/v1/history", true, HistoryApi},
    {"/shift", true, ShiftPage},
};

const Route* FindRoute(std::string_view path) {
    for (const Route& route : kRoutes) {
        if (route.path == path) return &route;
    }
    return nullptr;
}

// "?token=…" with the token percent-encoded (it is printable ASCII, see ReadTokenFile).
std::string TokenQuery(const std::string& token) {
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

void AddCommonHeaders(HttpResponse& response) {
    response.headers.emplace_back("Content-Security-Policy", kContentSecurityPolicy);
    response.headers.emplace_back("X-Content-Type-Options", "nosniff");
    response.headers.emplace_back("Referrer-Policy", "no-referrer");
}

bool ServedMethod(std::string_view method) { return method == "GET" || method == "HEAD"; }

bool TokenAccepted(const Site& site, const Target& target, const HttpRequest& request) {
    const std::string_view bearer = BearerToken(request.authorization);
    const std::string* inQuery = target.find("token");
    return (!bearer.empty() && site.token.accepts(bearer)) || (inQuery && site.token.accepts(*inQuery));
}

HttpResponse Dispatch(const Site& site, const HttpRequest& request) {
    if (!ServedMethod(request.method)) {
        HttpResponse response = ErrorResponse(405, "", "Only GET and HEAD are served");
        response.headers.emplace_back("Allow", "GET, HEAD");
        return response;
    }
    const Target target = ParseTarget(request.target);
    const Route* route = FindRoute(target.path);
    if (!route) return ErrorResponse(404, target.path, "No such page");

    std::string assetQuery;
    if (route->needsToken && site.token.required()) {
        if (!TokenAccepted(site, target, request)) {
            HttpResponse response = ErrorResponse(401, target.path, "A valid access token is needed");
            response.headers.emplace_back("WWW-Authenticate", "Bearer realm=\"uchet\"");
            return response;
        }
        if (target.find("token")) assetQuery = TokenQuery(site.token.value());
    }
    return route->handler(site, RouteRequest{target, assetQuery, request.client});
}

}  // namespace

std::span<const Route> Routes() { return kRoutes; }

HttpResponse ErrorResponse(unsigned status, std::string_view path, const std::string& message) {
    HttpResponse response;
    response.status = status;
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

bool AnsweredFromMemory(const Site& site, const HttpRequest& request) {
    const std::string_view path = request.target.substr(0, request.target.find('?'));
    const Route* route = FindRoute(path);
    if (!route || route->fromMemory || !ServedMethod(request.method)) return true;
    // A refusal is made at once: a client without the token never takes a worker's place.
    if (!route->needsToken || !site.token.required()) return false;
    try {
        return !TokenAccepted(site, ParseTarget(request.target), request);
    } catch (const BadRequest&) {
        return true;  // a malformed target is refused without reading a table
    }
}

HttpResponse BusyResponse(const HttpRequest& request) {
    const std::string_view target = request.target;
    HttpResponse response =
        ErrorResponse(503, target.substr(0, target.find('?')), "The service is busy with other histories; try again soon");
    response.headers.emplace_back("Retry-After", "5");
    response.headOnly = request.method == "HEAD";
    AddCommonHeaders(response);
    return response;
}

HttpResponse Respond(const Site& site, const HttpRequest& request) {
    HttpResponse response;
    try {
        response = Dispatch(site, request);
    } catch (const BadRequest& error) {
        const std::string_view target = request.target;
        response = ErrorResponse(400, target.substr(0, target.find('?')), error.what());
    } catch (const std::exception& error) {
        response = ErrorResponse(500, "", "Internal error");
    }
    response.headOnly = request.method == "HEAD";
    AddCommonHeaders(response);
    return response;
}

}  // namespace web
