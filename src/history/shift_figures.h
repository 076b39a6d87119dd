#pragma once

#include <optional>

#include "core/calendar.h"
#include "history/line_scan.h"
#include "history/shift_adder.h"
#include "history/shift_hours.h"
#include "refdata/reference_lists.h"
#include "stats/bottling_lines.h"

namespace history {

// Adds a shift's records up as the refresh pass does at the end of the window on `day`: in the
// pass's walk order, with the tariffs in force on that day.
ShiftFigures figuresOfShift(const ShiftRecords& records, uchet::CalendarDate day, const stats::LineSpec& line,
                            const refdata::ReferenceLists& lists);
// The same with the tariffs in force on `tariffDay`: a night shift's evening part, which the
// board's pass adds up on the day before the shift ends.
ShiftFigures figuresOfShift(const ShiftRecords& records, uchet::CalendarDate day, const stats::LineSpec& line,
                            const refdata::ReferenceLists& lists, uchet::CalendarDate tariffDay);

// Whether the night shift ending on `day` is in its evening part at `moment`: begun on the day
// before, at From, and the board's pass of that moment reads that day only.
bool inEveningPart(uchet::CalendarDate day, const ShiftHours& shift, const std::optional<uchet::LocalDateTime>& moment);

// The shift ending on `day` as the board shows it at `moment` (none: at the end of its window),
// the one rule every reader of a shift follows. Leaves in `records` what the board's pass of that
// moment adds up, and returns the day whose tariffs it adds them at. They differ from the end's
// only in the night shift's evening part: the evening's records alone (none dated the day after,
// which a logger whose clock runs fast may have written already; on 1 January only those of the
// old year's table, as that evening's pass read them) at the tariffs of the evening's day.
uchet::CalendarDate takeShiftAsShownAt(ShiftRecords& records, uchet::CalendarDate day, const ShiftHours& shift,
                                       const std::optional<uchet::LocalDateTime>& moment);

}  // namespace history
