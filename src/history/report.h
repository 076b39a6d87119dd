#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/calendar.h"
#include "history/history.h"
#include "history/hundredths.h"
#include "history/product_breakdown.h"
#include "history/product_names.h"
#include "history/statement.h"

namespace history {

// One row of the statement: a line's shift of one day as the board showed it, with money and
// volume as the values shown, cut after two decimals and kept in exact hundredths (see
// CutHundredths), so that a column adds up on paper however large its figures.
struct ReportRow {
    uchet::CalendarDate date;  // the shift's day; unused in a totals row
    std::int64_t Packs = 0;
    Hundredths decalitreHundredths;
    Hundredths payableHundredths;
    std::int64_t WorkMinutes = 0;
    std::int64_t IdleMinutes = 0;
    Hundredths lostProfitHundredths;
    // Packs per hour over the row's minutes ("0" on the board when there were none).
    std::optional<std::int64_t> averagePerHour;
    std::array<std::string, 10> texts;  // the board's texts (day rows only)
    // False while the day's shift window is still open: its figures are those of the moment,
    // not the shift's. A totals row is complete when all its days are.
    bool complete = true;
};

struct LineReport {
    std::size_t line = 0;  // into stats::LineSpecs()
    std::vector<ReportRow> days;
    // Exact sums of the rows' shown values; the average is over all the period's minutes.
    ReportRow totals;
    // When the days span more than one month, a row per month (its date the month's first day),
    // summed as the totals are; else none.
    std::vector<ReportRow> months;
    // The same days by product and tariff.
    ProductBreakdown products;

    // The line's totals less the breakdown rows' sums (see ProductBreakdown).
    ProductSums productsDifference() const;
};

struct Report {
    HistoryRequest request;     // as asked; the rows stop at the last day whose shift has begun
    uchet::LocalDateTime made;  // the moment the report was made
    std::array<LineReport, 2> lines;
    StatementParties parties;  // who bills whom and signs; the tables do not say

    // Whether a shift still under way is among the rows.
    bool holdsRunningShift() const;
};

// The request's days whose shift window has begun at `now`, or nullopt when none has: a day
// still to come has no figures, and a row of zeros for it would read as a shift without output.
std::optional<HistoryRequest> begunDays(const HistoryRequest& request, const uchet::LocalDateTime& now);
// Whether the day's shift window has closed at `now` (its To minute included in the shift).
bool shiftEnded(uchet::CalendarDate day, const ShiftHours& shift, const uchet::LocalDateTime& now);

// `history` holds the days of BegunDays(request, now); each row is marked complete or not.
// `names` names the breakdown's products.
Report makeReport(const History& history, const HistoryRequest& request, const uchet::LocalDateTime& now,
                  const ProductNames& names = {});
// Reads the begun days of the request (see ReadHistory) and makes their report, its products
// named from Volum.dbf.
Report readReport(const std::filesystem::path& directory, const refdata::ReferenceLists& lists,
                  const HistoryRequest& request, const uchet::LocalDateTime& now);

}  // namespace history
