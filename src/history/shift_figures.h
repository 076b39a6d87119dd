#pragma once

#include <array>
#include <string>

#include "core/calendar.h"
#include "history/line_scan.h"
#include "refdata/reference_lists.h"
#include "stats/bottling_lines.h"
#include "stats/line_totals.h"

namespace history {

// One line's figures of one shift: what the board showed at the end of the shift's window.
struct ShiftFigures {
    uchet::CalendarDate Date;  // the day the shift ends on
    stats::LineTotals Totals;
    // The line's ten texts as the board writes them, in the order of its FigureLabels.
    std::array<std::string, 10> Texts;
};

// Adds a shift's records up as the refresh pass does at the end of the window on `day`: in the
// pass's walk order, with the tariffs in force on that day.
ShiftFigures FiguresOfShift(const ShiftRecords& records, uchet::CalendarDate day, const stats::LineSpec& line,
                            const refdata::ReferenceLists& lists);

}  // namespace history
