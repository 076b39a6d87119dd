#include "history/history.h"

#include <future>

#include "history/line_scan.h"
#include "stats/bottling_lines.h"

namespace history {

namespace {

std::vector<ShiftFigures> LineHistory(const std::filesystem::path& directory, const refdata::ReferenceLists& lists,
                                      const HistoryRequest& request, const stats::LineSpec& line) {
    const auto days = static_cast<std::size_t>(std::max(0, request.dayCount()));
    // Each day's own records are added up as the scan reads them; the evenings before night
    // shifts, which the pass walks after the day's own, are kept and added after the scan.
    std::vector<ShiftAdder> adders;
    adders.reserve(days);
    std::vector<ShiftRecords> shifts(days);
    for (std::size_t d = 0; d < days; ++d) {
        adders.emplace_back(line, lists, request.FirstDay.addDays(static_cast<std::int64_t>(d)));
        shifts[d].OwnDayAdder = &adders[d];
    }
    ScanLineShifts(directory, line, request.Shift, request.FirstDay, shifts);
    std::vector<ShiftFigures> figures;
    figures.reserve(days);
    for (std::size_t d = 0; d < days; ++d) {
        adders[d].addDayBefore(shifts[d].DayBefore);
        figures.push_back(adders[d].figures());
    }
    return figures;
}

}  // namespace

History ReadHistory(const std::filesystem::path& directory, const refdata::ReferenceLists& lists,
                    const HistoryRequest& request) {
    const auto& lines = stats::LineSpecs();
    // The lines share nothing but the read-only lists: Линия 1's tables are read beside
    // ПЭТ-12's. ПЭТ-12's error, as in the pass, is the one reported when both fail.
    auto line1 = std::async(std::launch::async, LineHistory, std::cref(directory), std::cref(lists),
                            std::cref(request), std::cref(lines[1]));
    History history;
    history[0] = LineHistory(directory, lists, request, lines[0]);
    history[1] = line1.get();
    return history;
}

}  // namespace history
