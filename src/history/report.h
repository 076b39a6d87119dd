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
#include "stats/bottling_lines.h"
#include "stats/figures.h"

namespace history {

// One figure's value in a row, in the member its descriptor's kind (stats::FigureKind) uses.
struct FigureValue {
    std::int64_t whole = 0;  // FigureKind::Whole and Minutes
    Hundredths money;        // FigureKind::Money
    // FigureKind::PerHour: packs per hour over the row's minutes; none when there were none (the
    // board shows "0").
    std::optional<std::int64_t> perHour;
};

// One row of the statement: a line's shift of one day as the board showed it, with money and
// volume as the values shown, cut after two decimals and kept in exact hundredths (see
// CutHundredths), so that a column adds up on paper however large its figures. Its figures are
// held by stats::Figure, so that a figure the descriptor table gains is a value here too.
struct ReportRow {
    uchet::CalendarDate date;  // the shift's day; unused in a totals row
    // Each figure's value, in Figure's order; those no statement holds (stats::kStatementFigures)
    // stay empty.
    std::array<FigureValue, stats::kFigureCount> values;
    std::array<std::string, stats::kFigureCount> texts;  // the board's texts (day rows only)
    // False while the day's shift window is still open: its figures are those of the moment,
    // not the shift's. A totals row is complete when all its days are.
    bool complete = true;

    FigureValue& operator[](stats::Figure figure) { return values[static_cast<std::size_t>(figure)]; }
    const FigureValue& operator[](stats::Figure figure) const { return values[static_cast<std::size_t>(figure)]; }
};

// Adds `row` into `sum`: the figures a totals row sums (FigureSpec::summed).
void addSummed(ReportRow& sum, const ReportRow& row);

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

    // The line's totals of the figures a breakdown row has.
    ProductSums totalsSums() const;
    // The line's totals less the breakdown rows' sums (see ProductBreakdown).
    ProductSums productsDifference() const;
};

struct Report {
    HistoryRequest request;     // as asked; the rows stop at the last day whose shift has begun
    uchet::LocalDateTime made;  // the moment the report was made
    std::array<LineReport, stats::kLineCount> lines;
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
