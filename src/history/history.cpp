#include "history/history.h"

#include "history/line_scan.h"
#include "stats/bottling_lines.h"

namespace history {

History ReadHistory(const std::filesystem::path& directory, const refdata::ReferenceLists& lists,
                    const HistoryRequest& request) {
    History history;
    const auto& lines = stats::LineSpecs();
    const auto days = static_cast<std::size_t>(std::max(0, request.dayCount()));
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::vector<ShiftRecords> shifts(days);
        ScanLineShifts(directory, lines[i], request.Shift, request.FirstDay, shifts);
        history[i].reserve(days);
        for (std::size_t d = 0; d < days; ++d) {
            history[i].push_back(FiguresOfShift(shifts[d], request.FirstDay.addDays(static_cast<std::int64_t>(d)),
                                                lines[i], lists));
        }
    }
    return history;
}

}  // namespace history
