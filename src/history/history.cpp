#include "history/history.h"

#include <algorithm>
#include <optional>

#include "history/line_scan.h"
#include "history/side_by_side.h"
#include "stats/bottling_lines.h"

namespace history {

namespace {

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
            const uchet::CalendarDate tariffDay = takeShiftAsShownAt(shifts[d], day, request.shift, moment);
            figures[d] = figuresOfShift(shifts[d], day, line, lists, tariffDay);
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
