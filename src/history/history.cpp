#include "history/history.h"

#include <algorithm>
#include <optional>

#include "core/minute_of_day.h"
#include "history/line_scan.h"
#include "history/side_by_side.h"
#include "stats/bottling_lines.h"

namespace history {

namespace {

// Whether the night shift ending on `day` is in its evening part at `moment`: begun on the day
// before, at From, and the board's pass of that moment reads that day only.
bool inEveningPart(uchet::CalendarDate day, const ShiftHours& shift,
                   const std::optional<uchet::LocalDateTime>& moment) {
    return moment && shift.overnight() && moment->date.addDays(1) == day &&
           uchet::minuteOfDay(moment->time) >= uchet::minuteOfDay(shift.fromText);
}

std::vector<ShiftFigures> lineHistory(const std::filesystem::path& directory, const refdata::ReferenceLists& lists,
                                      const HistoryRequest& request, const stats::LineSpec& line,
                                      const ScanSharing& sharing, const std::optional<uchet::LocalDateTime>& moment) {
    const auto days = static_cast<std::size_t>(std::max(0, request.dayCount()));
    std::vector<ShiftRecords> shifts(days);
    std::optional<uchet::CalendarDate> eveningOnly;
    if (inEveningPart(request.lastDay, request.shift, moment)) eveningOnly = request.lastDay;
    scanLineShifts(directory, line, request.shift, request.firstDay, shifts, sharing, eveningOnly);
    // The days are added up apart from each other: a run of days to each thread.
    std::vector<ShiftFigures> figures(days);
    const std::size_t parts = std::clamp<std::size_t>(sharing.threads, 1, std::max<std::size_t>(days, 1));
    runSideBySide(parts, [&](std::size_t part) {
        for (std::size_t d = days * part / parts; d < days * (part + 1) / parts; ++d) {
            const uchet::CalendarDate day = request.firstDay.addDays(static_cast<std::int64_t>(d));
            if (inEveningPart(day, request.shift, moment)) {
                // The evening's records from the table of the evening's year, as its pass reads them.
                const auto& before = shifts[d].dayBefore;
                const std::size_t own = day.year == moment->date.year ? 0 : shifts[d].dayBeforeFromOwnYear;
                const auto skipped = static_cast<std::ptrdiff_t>(own);
                ShiftRecords evening;
                evening.dayBefore.assign(before.begin() + skipped, before.end());
                figures[d] = figuresOfShift(evening, day, line, lists, moment->date);
            } else {
                figures[d] = figuresOfShift(shifts[d], day, line, lists);
            }
        }
    });
    return figures;
}

History readLines(const std::filesystem::path& directory, const refdata::ReferenceLists& lists,
                  const HistoryRequest& request, const ScanSharing& sharing,
                  const std::optional<uchet::LocalDateTime>& moment) {
    const auto& lines = stats::lineSpecs();
    // The lines share nothing but the read-only lists: Линия 1's tables are read beside
    // ПЭТ-12's. ПЭТ-12's error, as in the pass, is the one reported when both fail.
    History history;
    const bool sideBySide = sharing.threads > 1;
    const ScanSharing perLine{sideBySide ? sharing.threads / lines.size() : 1, sharing.recordsPerPart};
    const auto read = [&](std::size_t i) {
        history[i] = lineHistory(directory, lists, request, lines[i], perLine, moment);
    };
    if (sideBySide) {
        runSideBySide(lines.size(), read);
    } else {
        for (std::size_t i = 0; i < lines.size(); ++i) read(i);
    }
    return history;
}

}  // namespace

History readHistory(const std::filesystem::path& directory, const refdata::ReferenceLists& lists,
                    const HistoryRequest& request, const ScanSharing& sharing) {
    return readLines(directory, lists, request, sharing, std::nullopt);
}

History readHistoryAt(const std::filesystem::path& directory, const refdata::ReferenceLists& lists,
                      const HistoryRequest& request, const uchet::LocalDateTime& moment, const ScanSharing& sharing) {
    return readLines(directory, lists, request, sharing, moment);
}

}  // namespace history
