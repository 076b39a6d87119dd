#include "history/history.h"

#include "history/line_scan.h"
#include "history/side_by_side.h"
#include "stats/bottling_lines.h"

namespace history {

namespace {

std::vector<ShiftFigures> LineHistory(const std::filesystem::path& directory, const refdata::ReferenceLists& lists,
                                      const HistoryRequest& request, const stats::LineSpec& line) {
    const auto days = static_cast<std::size_t>(std::max(0, request.dayCount()));
    std::vector<ShiftRecords> shifts(days);
    ScanLineShifts(directory, line, request.Shift, request.FirstDay, shifts);
    // The days are added up apart from each other: a run of days to each thread.
    std::vector<ShiftFigures> figures(days);
    const std::size_t parts = std::min(days, ThreadsPerLine());
    RunSideBySide(parts, [&](std::size_t part) {
        for (std::size_t d = days * part / parts; d < days * (part + 1) / parts; ++d)
            figures[d] = FiguresOfShift(shifts[d], request.FirstDay.addDays(static_cast<std::int64_t>(d)), line, lists);
    });
    return figures;
}

}  // namespace

History ReadHistory(const std::filesystem::path& directory, const refdata::ReferenceLists& lists,
                    const HistoryRequest& request) {
    const auto& lines = stats::LineSpecs();
    // The lines share nothing but the read-only lists: Линия 1's tables are read beside
    // ПЭТ-12's. ПЭТ-12's error, as in the pass, is the one reported when both fail.
    History history;
    RunSideBySide(lines.size(), [&](std::size_t i) { history[i] = LineHistory(directory, lists, request, lines[i]); });
    return history;
}

}  // namespace history
