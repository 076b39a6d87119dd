#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

#include "core/calendar.h"
#include "history/shift_hours.h"
#include "history/taken_minute.h"
#include "stats/bottling_lines.h"

namespace history {

class ShiftAdder;

// One line's records of one shift in the pass's walk order: the shift's own day first, then
// (overnight) the day before, each day's records in the order they stand in the file.
struct ShiftRecords {
    std::vector<TakenMinute> OwnDay;
    std::vector<TakenMinute> DayBefore;
    // When set, the own day's records go to it as they are read instead of into OwnDay: they
    // come in walk order already, so a history that only adds them up need not keep them.
    ShiftAdder* OwnDayAdder = nullptr;
};

// Reads the records of one line's shifts on the days firstDay .. firstDay + shifts.size() - 1
// into shifts, reading each yearly table once and no other. A day's records come from its own
// year's table, as the board reads them; the day before a night shift ending on 1 January is
// also read from the year before's table (after the new year's), which the board does not do:
// its night shift over the turn of the year would otherwise lose the evening of 31 December.
// Throws dbf::Error as a pass would: a missing table of a day's own year, a damaged header or
// record, a missing field.
void ScanLineShifts(const std::filesystem::path& directory, const stats::LineSpec& line,
                    const ShiftHours& shift, uchet::CalendarDate firstDay, std::vector<ShiftRecords>& shifts);

}  // namespace history
