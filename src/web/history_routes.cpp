#include "web/history_routes.h"

#include <stdexcept>

#include "core/clock.h"
#include "core/instant_text.h"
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

HttpResponse Ok(std::string contentType, std::string body) {
    HttpResponse response;
    response.contentType = std::move(contentType);
    response.body = std::move(body);
    response.headers.emplace_back("Cache-Control", "no-store");
    return response;
}

std::string LinkQuery(const RouteRequest& request) {
    return request.assetQuery.empty() ? std::string() : "&" + request.assetQuery.substr(1);
}

uchet::LocalDateTime Now() { return uchet::SystemClock().now(); }
uchet::CalendarDate Today() { return Now().date; }

// The service's own window when it is a plain HH:MM-HH:MM one, else the board's default.
history::ShiftHours DefaultShift(const Site& site) {
    const auto& window = site.store.defaultWindow();
    return history::ReadShift(window.first + "-" + window.second).value_or(history::ShiftHours{});
}

history::ShiftHours RequestedShift(const Site& site, const Target& target) {
    const std::string* text = target.find("shift");
    if (!text) return DefaultShift(site);
    const auto shift = history::ReadShift(*text);
    if (!shift) throw BadRequest("shift: '" + *text + "' is not a shift window HH:MM-HH:MM");
    return *shift;
}

std::optional<uchet::CalendarDate> RequestedDate(const Target& target, const char* name) {
    const std::string* text = target.find(name);
    if (!text) return std::nullopt;
    const auto date = uchet::readIsoDate(*text);
    if (!date) throw BadRequest(std::string(name) + ": '" + *text + "' is not a date YYYY-MM-DD");
    return date;
}

// from and to, by default the month of the one given, or the current month.
history::HistoryRequest RequestedPeriod(const Site& site, const Target& target) {
    RequireKnownParameters(target, {"from", "to", "shift", "token"});
    const auto from = RequestedDate(target, "from");
    const auto to = RequestedDate(target, "to");
    const uchet::CalendarDate anchor = from ? *from : to ? *to : Today();
    history::HistoryRequest request;
    request.FirstDay = from ? *from : uchet::CalendarDate{anchor.year, anchor.month, 1};
    request.LastDay = to ? *to
                         : uchet::CalendarDate{anchor.year, anchor.month,
                                               uchet::CalendarDate::daysInMonth(anchor.year, anchor.month)};
    request.Shift = RequestedShift(site, target);
    if (request.LastDay < request.FirstDay) throw BadRequest("to is before from");
    if (request.dayCount() > history::kMaxDays)
        throw BadRequest("The dates span more than " + std::to_string(history::kMaxDays) + " days");
    return request;
}

// The request's own opening of the data: the alias resolved and the reference tables read now.
engine::OpenedData OpenData(const Site& site) {
    engine::DataSettings settings;
    if (site.dataDirectory) settings.directory = *site.dataDirectory;
    engine::OpenedData data = engine::openData(settings);
    if (!data.load.ok) throw DataError(data.load.message);
    return data;
}

history::Report ReadReport(const Site& site, const history::HistoryRequest& request) {
    const engine::OpenedData data = OpenData(site);
    try {
        return history::ReadReport(data.directory, data.lists, request, Now());
    } catch (const std::exception& e) {
        throw DataError(e.what());
    }
}

// Request errors as 400, the tables' as 500 with the board's message.
template <typename Make>
HttpResponse Answer(const RouteRequest& request, Make&& make) {
    try {
        return make();
    } catch (const DataError& e) {
        return ErrorResponse(500, request.target.path, uchet::shownText(e.what(), uchet::LineBreaks::Kept));
    }
}

}  // namespace

HttpResponse HistoryPage(const Site& site, const RouteRequest& request) {
    const auto period = RequestedPeriod(site, request.target);
    return Answer(request, [&] {
        return Ok("text/html; charset=utf-8",
                  HistoryPageHtml(ReadReport(site, period), request.assetQuery, LinkQuery(request)));
    });
}

// A download named after its period: "uchet-2026-12-01-2026-12-31.csv".
HttpResponse Download(const history::HistoryRequest& period, std::string contentType, std::string body,
                      const char* extension) {
    HttpResponse response = Ok(std::move(contentType), std::move(body));
    response.headers.emplace_back("Content-Disposition", "attachment; filename=\"uchet-" +
                                                             uchet::isoDateText(period.FirstDay) + "-" +
                                                             uchet::isoDateText(period.LastDay) + "." + extension + "\"");
    return response;
}

HttpResponse HistoryCsv(const Site& site, const RouteRequest& request) {
    const auto period = RequestedPeriod(site, request.target);
    return Answer(request, [&] {
        return Download(period, "text/csv; charset=utf-8", history::CsvReport(ReadReport(site, period)), "csv");
    });
}

HttpResponse HistoryXlsx(const Site& site, const RouteRequest& request) {
    const auto period = RequestedPeriod(site, request.target);
    return Answer(request, [&] {
        const history::Report report = ReadReport(site, period);
        std::string workbook;
        try {
            workbook = history::XlsxReport(report);
        } catch (const std::exception& e) {
            throw DataError(e.what());
        }
        return Download(period, "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet",
                        std::move(workbook), "xlsx");
    });
}

HttpResponse HistoryApi(const Site& site, const RouteRequest& request) {
    const auto period = RequestedPeriod(site, request.target);
    return Answer(request, [&] { return Ok("application/json", history::JsonReport(ReadReport(site, period))); });
}

HttpResponse ShiftPage(const Site& site, const RouteRequest& request) {
    RequireKnownParameters(request.target, {"date", "shift", "token"});
    const uchet::CalendarDate day = RequestedDate(request.target, "date").value_or(Today());
    const history::ShiftHours shift = RequestedShift(site, request.target);
    return Answer(request, [&] {
        const engine::OpenedData data = OpenData(site);
        history::ShiftDetail detail;
        try {
            detail = history::ReadShiftDetail(data.directory, data.lists, history::ReadProductNames(data.directory),
                                              day, shift, Now());
        } catch (const std::exception& e) {
            throw DataError(e.what());
        }
        return Ok("text/html; charset=utf-8", ShiftPageHtml(detail, request.assetQuery, LinkQuery(request)));
    });
}

HttpResponse HistoryStyle(const Site&, const RouteRequest& request) {
    RequireKnownParameters(request.target, {"token"});
    HttpResponse response = Ok("text/css; charset=utf-8", HistoryCss());
    response.headers.back().second = "no-cache";
    return response;
}

}  // namespace web
