#include "history/history.h"

#include <algorithm>
#include <optional>

#include "history/line_scan.h"
#include "history/shift_adder.h"
#include "history/side_by_side.h"
#include "stats/bottling_lines.h"

namespace history {

namespace {

std::vector<ShiftFigures> lineHistory(const std::filesystem::path& directory, const refdata::ReferenceLists& lists,
                                      const HistoryRequest& request, const stats::LineSpec& line,
                                      const std::optional<uchet::LocalDateTime>& moment) {
    const auto days = static_cast<std::size_t>(std::max(0, request.dayCount()));
    std::vector<ShiftAdder> adders;
    adders.reserve(days);
    std::optional<uchet::CalendarDate> eveningOnly;
    for (std::size_t d = 0; d < days; ++d) {
        const uchet::CalendarDate day = request.firstDay.addDays(static_cast<std::int64_t>(d));
        const uchet::CalendarDate tariffDay = tariffDayAt(day, request.shift, moment);
        // A night shift's evening part: the evening's records from the table of the evening's
        // year, at the evening's tariffs, as its pass reads them (takeShiftAsShownAt's rule).
        if (tariffDay != day) eveningOnly = day;
        adders.emplace_back(line, lists, day, tariffDay);
    }
    addLineShifts(directory, line, request.shift, request.firstDay, adders, eveningOnly);
    std::vector<ShiftFigures> figures;
    figures.reserve(days);
    for (const ShiftAdder& adder : adders) figures.push_back(adder.figures());
    return figures;
}

History readLines(const std::filesystem::path& directory, const refdata::ReferenceLists& lists,
                  const HistoryRequest& request, const ScanSharing& sharing,
                  const std::optional<uchet::LocalDateTime>& moment) {
    const auto& lines = stats::lineSpecs();
    // The lines share nothing but the read-only lists: Линия 1's tables are read beside
    // ПЭТ-12's. ПЭТ-12's error, as in the pass, is the one reported when both fail.
    History history;
    const auto read = [&](std::size_t i) { history[i] = lineHistory(directory, lists, request, lines[i], moment); };
    if (sharing.threads > 1) {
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
