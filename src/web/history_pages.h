#pragma once

// The pages of past shifts: a period's statement per line (table and chart) and one shift
// minute by minute. Built on the server; no script, no inline style (the Content-Security-
// Policy allows only the service's own files), readable on a phone and printable on A4.

#include <string>

#include "history/report.h"
#include "history/timeline.h"

namespace web {

// `linkQuery` is appended to the page's links that have their own query ("" or "&token=…").
std::string historyPageHtml(const history::Report& report, const std::string& assetQuery, const std::string& linkQuery);
// `moment` is when the detail was read: the minute under way and the moment of the figures.
std::string shiftPageHtml(const history::ShiftDetail& detail, const uchet::LocalDateTime& moment,
                          const std::string& assetQuery, const std::string& linkQuery);
// Packs per day as bars and idle time as a second series, the days along the axis.
std::string historyChartSvg(const history::LineReport& line);
// The minutes of one line's shift, an hour a row, coloured by what they were (idle ones hatched
// too), the cell `momentCell` of a running shift outlined as the minute under way.
std::string timelineSvg(const history::ShiftDetail& detail, std::size_t line, int momentCell = -1);

// The pages' style sheet, screen and print.
const std::string& historyCss();

// Where a shift's page is: "/shift?date=2026-12-01&shift=08:00-20:30".
std::string shiftLink(uchet::CalendarDate date, const history::ShiftHours& shift);
std::string historyLink(uchet::CalendarDate from, uchet::CalendarDate to, const history::ShiftHours& shift);

}  // namespace web
