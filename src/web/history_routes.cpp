#include "web/history_routes.h"

#include <stdexcept>

#include "core/clock.h"
#include "core/instant_text.h"
#include "core/path_text.h"
#include "core/shown_text.h"
#include "engine/open_data.h"
#include "history/report_formats.h"
#include "web/history_pages.h"

namespace web {

namespace {

// The tables could not be read: the message as the board would show it.
class DataError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

HttpResponse ok(std::string contentType, std::string body) {
    HttpResponse response;
    response.contentType = std::move(contentType);
    response.body = std::move(body);
    response.headers.emplace_back("Cache-Control", "no-store");
    return response;
}

std::string linkQuery(const RouteRequest& request) {
    return request.assetQuery.empty() ? std::string() : "&" + request.assetQuery.substr(1);
}

uchet::LocalDateTime now() { return uchet::SystemClock().now(); }
uchet::CalendarDate today() { return now().date; }

// The service's own window when it is a plain HH:MM-HH:MM one, else the board's default.
history::ShiftHours defaultShift(const Site& site) {
    const auto& window = site.store.defaultWindow();
    return history::readShift(window.first + "-" + window.second).value_or(history::ShiftHours{});
}

history::ShiftHours requestedShift(const Site& site, const Target& target) {
    const std::string* text = target.find("shift");
    if (!text) return defaultShift(site);
    const auto shift = history::readShift(*text);
    if (!shift) throw BadRequest("shift: '" + *text + "' is not a shift window HH:MM-HH:MM");
    return *shift;
}

std::optional<uchet::CalendarDate> requestedDate(const Target& target, const char* name) {
    const std::string* text = target.find(name);
    if (!text) return std::nullopt;
    const auto date = uchet::readIsoDate(*text);
    if (!date) throw BadRequest(std::string(name) + ": '" + *text + "' is not a date YYYY-MM-DD");
    return date;
}

// from and to, by default the month of the one given, or the current month.
history::HistoryRequest requestedPeriod(const Site& site, const Target& target) {
    requireKnownParameters(target, {"from", "to", "shift", "token"});
    const auto from = requestedDate(target, "from");
    const auto to = requestedDate(target, "to");
    const uchet::CalendarDate anchor = from ? *from : to ? *to : today();
    history::HistoryRequest request;
    request.firstDay = from ? *from : uchet::CalendarDate{anchor.year, anchor.month, 1};
    request.lastDay = to ? *to
                         : uchet::CalendarDate{anchor.year, anchor.month,
                                               uchet::CalendarDate::daysInMonth(anchor.year, anchor.month)};
    request.shift = requestedShift(site, target);
    if (request.lastDay < request.firstDay) throw BadRequest("to is before from");
    if (request.dayCount() > history::kMaxDays)
        throw BadRequest("The dates span more than " + std::to_string(history::kMaxDays) + " days");
    return request;
}

// The request's own opening of the data: the alias resolved and the reference tables read now.
engine::OpenedData openData(const Site& site) {
    engine::DataSettings settings;
    if (site.dataDirectory) settings.directory = uchet::pathFromUtf8(*site.dataDirectory);
    engine::OpenedData data = engine::openData(settings);
    if (!data.load.ok) throw DataError(data.load.message);
    return data;
}

history::Report readReport(const Site& site, const history::HistoryRequest& request) {
    const engine::OpenedData data = openData(site);
    try {
        return history::readReport(data.directory, data.lists, request, now());
    } catch (const std::exception& e) {
        throw DataError(e.what());
    }
}

// Request errors as 400, the tables' as 500 with the board's message.
template <typename Make>
HttpResponse answer(const RouteRequest& request, Make&& make) {
    try {
        return make();
    } catch (const DataError& e) {
        return errorResponse(500, request.target.path, uchet::shownText(e.what(), uchet::LineBreaks::Kept));
    }
}

}  // namespace

HttpResponse historyPage(const Site& site, const RouteRequest& request) {
    const auto period = requestedPeriod(site, request.target);
    return answer(request, [&] {
        return ok("text/html; charset=utf-8",
                  historyPageHtml(readReport(site, period), request.assetQuery, linkQuery(request)));
    });
}

// A download named after its period: "uchet-2026-12-01-2026-12-31.csv".
HttpResponse download(const history::HistoryRequest& period, std::string contentType, std::string body,
                      const char* extension) {
    HttpResponse response = ok(std::move(contentType), std::move(body));
    response.headers.emplace_back("Content-Disposition",
                                  "attachment; filename=\"uchet-" + uchet::isoDateText(period.firstDay) + "-" +
                                      uchet::isoDateText(period.lastDay) + "." + extension + "\"");
    return response;
}

HttpResponse historyCsv(const Site& site, const RouteRequest& request) {
    const auto period = requestedPeriod(site, request.target);
    return answer(request, [&] {
        return download(period, "text/csv; charset=utf-8", history::csvReport(readReport(site, period)), "csv");
    });
}

HttpResponse historyXlsx(const Site& site, const RouteRequest& request) {
    const auto period = requestedPeriod(site, request.target);
    return answer(request, [&] {
        const history::Report report = readReport(site, period);
        std::string workbook;
        try {
            workbook = history::xlsxReport(report);
        } catch (const std::exception& e) {
            throw DataError(e.what());
        }
        return download(period, "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet",
                        std::move(workbook), "xlsx");
    });
}

HttpResponse historyApi(const Site& site, const RouteRequest& request) {
    const auto period = requestedPeriod(site, request.target);
    return answer(request, [&] { return ok("application/json", history::jsonReport(readReport(site, period))); });
}

HttpResponse shiftPage(const Site& site, const RouteRequest& request) {
    requireKnownParameters(request.target, {"date", "shift", "token"});
    const uchet::CalendarDate day = requestedDate(request.target, "date").value_or(today());
    const history::ShiftHours shift = requestedShift(site, request.target);
    return answer(request, [&] {
        const engine::OpenedData data = openData(site);
        history::ShiftDetail detail;
        try {
            detail = history::readShiftDetail(data.directory, data.lists, history::readProductNames(data.directory),
                                              day, shift, now());
        } catch (const std::exception& e) {
            throw DataError(e.what());
        }
        return ok("text/html; charset=utf-8", shiftPageHtml(detail, request.assetQuery, linkQuery(request)));
    });
}

HttpResponse historyStyle(const Site&, const RouteRequest& request) {
    requireKnownParameters(request.target, {"token"});
    HttpResponse response = ok("text/css; charset=utf-8", historyCss());
    response.headers.back().second = "no-cache";
    return response;
}

}  // namespace web
