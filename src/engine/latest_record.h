#pragma once

// A logger that stopped inside the shift window and runs again after it writes records the
// window's pass never takes. What the service names as a line's latest record is the latest
// its table holds now, wherever it lies, read cheaply from the table's last records; the quiet
// judgement still counts only the window's records.

#include <cstddef>
#include <cstdint>
#include <optional>

#include "dbf/table_file.h"
#include "engine/pass_result.h"
#include "stats/line_figures.h"

namespace engine {

// How far back from the table's end a record is looked for: a damaged or deleted record or two
// at the end, never a walk of the table.
inline constexpr std::uint32_t kTailRecords = 16;

// The last of the table's last kTailRecords whole records, as its header counts them (a record
// the logger is still writing is not counted yet), that is live, with a DATE that is a real
// date and a TIME that reads as a time of day; a damaged record is passed over, never read as a
// time. None without one, or without DATE and TIME fields. Throws dbf::Error where a read fails.
std::optional<stats::LastRecord> lastTableRecord(const dbf::TableFile& file);

// The line's latest record the pass knows: its table's last (PassResult::tableLast) when that is
// dated after the window's latest or the window holds none, else the window's. None for a line
// the pass did not show, or without either.
std::optional<stats::LastRecord> latestRecord(const PassResult& result, std::size_t line);

}  // namespace engine
