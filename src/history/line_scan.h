#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

#include "core/calendar.h"
#include "history/shift_adder.h"
#include "history/shift_hours.h"
#include "history/side_by_side.h"
#include "history/taken_minute.h"
#include "stats/bottling_lines.h"

namespace history {

// One line's records of one shift in the pass's walk order: the shift's own day first, then
// (overnight) the day before, each day's records in the order they stand in the file.
struct ShiftRecords {
    std::vector<TakenMinute> ownDay;
    std::vector<TakenMinute> dayBefore;
    // How many of DayBefore come from the shift's own year's table: on 1 January the evening
    // of 31 December is also read from the old year's table, after them.
    std::size_t dayBeforeFromOwnYear = 0;

    bool operator==(const ShiftRecords&) const = default;
};

// How a request shares its work out: with two threads or more the two lines are read side by
// side, one thread each (a table's read is one pass from its start to its end); with one, all
// runs on the caller's.
struct ScanSharing {
    std::size_t threads = requestThreads();
};

// Reads the records of one line's shifts on the days firstDay .. firstDay + shifts.size() - 1
// into shifts, reading each yearly table once and no other. A day's records come from its own
// year's table, as the board reads them; the day before a night shift ending on 1 January is
// also read from the year before's table (after the new year's), which the board does not do:
// its night shift over the turn of the year would otherwise lose the evening of 31 December.
// Throws dbf::Error as a pass would: a missing table of a day's own year, a damaged header or
// record (the first in the file), a missing field; and, unlike the pass, for a table holding
// fewer records than its header counts or rewritten while it was read (see ReadWholeTable).
// `eveningOnly`, when given, is a day whose night shift is in its evening part (the last day a
// report at that moment lists): only its day before's records are wanted, and on 1 January the
// new year's table, which the logger may not have begun yet, is not needed; the old year's is,
// as the board's pass of that evening reads it.
void scanLineShifts(const std::filesystem::path& directory, const stats::LineSpec& line, const ShiftHours& shift,
                    uchet::CalendarDate firstDay, std::vector<ShiftRecords>& shifts,
                    std::optional<uchet::CalendarDate> eveningOnly = std::nullopt);

// The same records added up as they are scanned, with no list of them kept: adders[i] adds up
// the shift ending on firstDay + i, in the pass's walk order all the same (a night shift's
// evening, met in the file before the morning it goes after, waits in one buffer until its
// shift's next evening begins). Records out of date order that would come after their
// shift's evening was added have the shift added up once more from a list of its records. The
// adder of `eveningOnly` takes only the evening's records as the board's pass of that evening
// reads them: none of its own day, and on 1 January none from the new year's table.
void addLineShifts(const std::filesystem::path& directory, const stats::LineSpec& line, const ShiftHours& shift,
                   uchet::CalendarDate firstDay, std::vector<ShiftAdder>& adders,
                   std::optional<uchet::CalendarDate> eveningOnly = std::nullopt);

}  // namespace history
