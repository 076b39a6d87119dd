#include "history/history.h"

#include "history/line_scan.h"
#include "stats/bottling_lines.h"

namespace history {

namespace {

std::vector<ShiftFigures> LineHistory(const std::filesystem::path& directory, const refdata::ReferenceLists& lists,
                                      const HistoryRequest& request, const stats::LineSpec& line) {
    const auto days = static_cast<std::size_t>(std::max(0, request.dayCount()));
    std::vector<ShiftRecords> shifts(days);
    ScanLineShifts(directory, line, request.Shift, request.FirstDay, shifts);
    std::vector<ShiftFigures> figures;
    figures.reserve(days);
    for (std::size_t d = 0; d < days; ++d) {
        figures.push_back(FiguresOfShift(shifts[d], request.FirstDay.addDays(static_cast<std::int64_t>(d)), line, lists));
        shifts[d] = {};  // done with: a long request holds one day's records at a time less
    }
    return figures;
}

}  // namespace

History ReadHistory(const std::filesystem::path& directory, const refdata::ReferenceLists& lists,
                    const HistoryRequest& request) {
    const auto& lines = stats::LineSpecs();
    History history;
    for (std::size_t i = 0; i < lines.size(); ++i) history[i] = LineHistory(directory, lists, request, lines[i]);
    return history;
}

}  // namespace history
