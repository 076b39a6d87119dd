#pragma once

#include "core/calendar.h"
#include "history/line_scan.h"
#include "history/shift_adder.h"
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

}  // namespace history
