#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

#include "core/calendar.h"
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

// How a yearly table's scan is shared out: in parts of at least RecordsPerPart records, at
// most Threads of them, read side by side and joined in file order.
struct ScanSharing {
    std::size_t threads = requestThreads();
    std::uint32_t recordsPerPart = 1 << 16;  // about six weeks of minutes: less is not worth a thread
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
                    uchet::CalendarDate firstDay, std::vector<ShiftRecords>& shifts, const ScanSharing& sharing = {},
                    std::optional<uchet::CalendarDate> eveningOnly = std::nullopt);

}  // namespace history
