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

namespace history {

// One row of the statement: a line's shift of one day as the board showed it, with money and
// volume as the values shown, cut after two decimals and kept in exact hundredths (see
// CutHundredths), so that a column adds up on paper however large its figures.
struct ReportRow {
    uchet::CalendarDate Date;  // the shift's day; unused in a totals row
    std::int64_t Packs = 0;
    Hundredths DecalitreHundredths;
    Hundredths PayableHundredths;
    std::int64_t WorkMinutes = 0;
    std::int64_t IdleMinutes = 0;
    Hundredths LostProfitHundredths;
    // Packs per hour over the row's minutes ("0" on the board when there were none).
    std::optional<std::int64_t> AveragePerHour;
    std::array<std::string, 10> Texts;  // the board's texts (day rows only)
    // False while the day's shift window is still open: its figures are those of the moment,
    // not the shift's. A totals row is complete when all its days are.
    bool Complete = true;
};

struct LineReport {
    std::size_t Line = 0;  // into stats::LineSpecs()
    std::vector<ReportRow> Days;
    // Exact sums of the rows' shown values; the average is over all the period's minutes.
    ReportRow Totals;
};

struct Report {
    HistoryRequest Request;  // as asked; the rows stop at the last day whose shift has begun
    std::array<LineReport, 2> Lines;
};

// The request's days whose shift window has begun at `now`, or nullopt when none has: a day
// still to come has no figures, and a row of zeros for it would read as a shift without output.
std::optional<HistoryRequest> BegunDays(const HistoryRequest& request, const uchet::LocalDateTime& now);
// Whether the day's shift window has closed at `now` (its To minute included in the shift).
bool ShiftEnded(uchet::CalendarDate day, const ShiftHours& shift, const uchet::LocalDateTime& now);

// `history` holds the days of BegunDays(request, now); each row is marked complete or not.
Report MakeReport(const History& history, const HistoryRequest& request, const uchet::LocalDateTime& now);
// Reads the begun days of the request (see ReadHistory) and makes their report.
Report ReadReport(const std::filesystem::path& directory, const refdata::ReferenceLists& lists,
                  const HistoryRequest& request, const uchet::LocalDateTime& now);

}  // namespace history
