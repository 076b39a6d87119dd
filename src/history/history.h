#pragma once

#include <array>
#include <filesystem>
#include <vector>

#include "core/calendar.h"
#include "history/line_scan.h"
#include "history/shift_figures.h"
#include "history/shift_hours.h"
#include "refdata/reference_lists.h"
#include "stats/bottling_lines.h"

namespace history {

// The longest stretch of days one request may ask for.
inline constexpr int kMaxDays = 400;

// Which shifts: one per day from FirstDay to LastDay (both included), each ending on its day.
struct HistoryRequest {
    uchet::CalendarDate firstDay;
    uchet::CalendarDate lastDay;
    ShiftHours shift;

    int dayCount() const { return static_cast<int>(lastDay.dayNumber() - firstDay.dayNumber()) + 1; }
};

// Every line's figures, in the order of stats::lineSpecs(), one entry per day in date order.
using History = std::array<std::vector<ShiftFigures>, stats::kLineCount>;

// Reads every yearly table the days need once (again only when it grew or changed under the
// read, see ReadWholeTable), and adds each day's shift up as the board
// would have at the end of its window. Throws dbf::Error where a pass would fail, and for a
// table cut short or rewritten while it was read, which no statement may be made from. With
// two threads or more the lines are read side by side, one thread each; with one, all runs on
// the caller's. Each record is added to its shift as it is read (see addLineShifts).
History readHistory(const std::filesystem::path& directory, const refdata::ReferenceLists& lists,
                    const HistoryRequest& request, const ScanSharing& sharing = {});
// The same at `moment`, where the shift still open then has what the board shows at that
// moment. That differs from its end only for the night shift in its evening part: the board
// reads that evening's records alone, at the tariffs of the evening's day, and none dated the
// day after (which a logger whose clock runs fast may have written already).
History readHistoryAt(const std::filesystem::path& directory, const refdata::ReferenceLists& lists,
                      const HistoryRequest& request, const uchet::LocalDateTime& moment,
                      const ScanSharing& sharing = {});

}  // namespace history
