#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "core/calendar.h"
#include "stats/bottling_lines.h"
#include "stats/line_figures.h"

namespace engine {

enum class PassStatus {
    Ok,          // every line's figures were shown
    DailyPause,  // only the header moved
    Failed,      // stopped at an error; what was written before it stays
};

// How loading Volum.dbf and Tarif.DBF went. A failed load keeps the whole rows read before it.
struct LoadResult {
    bool ok = true;
    std::string message;  // the error as the board shows it
};

// A line table's record count as its header states it beside the whole records the file holds,
// read after the pass with its last record.
struct TableCounts {
    std::filesystem::path file;
    std::uint32_t counted = 0;  // the header's count: the records the pass reads
    std::uint64_t whole = 0;    // the whole records the file holds
    bool operator==(const TableCounts&) const = default;
};

// What one pass did, for front ends that show more than the labels.
struct PassResult {
    PassStatus status = PassStatus::Ok;
    std::string message;           // Failed: the error as the board shows it
    uchet::LocalDateTime instant;  // the clock's first reading in the pass
    // Per line, in the order of stats::LineSpecs(): the figures behind the texts once shown.
    std::array<std::optional<stats::LineFigures>, stats::kLineCount> lines;
    // Per line the pass showed: the last record its yearly table holds now, read after the pass
    // from the table's end (engine::lastTableRecord), in the window or not; none when the end
    // holds no whole record with a date and a time, or could not be read.
    std::array<std::optional<stats::LastRecord>, stats::kLineCount> tableLast;
    // Per line the pass showed: its table's counts, read with tableLast; none when the table could
    // not be opened again.
    std::array<std::optional<TableCounts>, stats::kLineCount> tableCounts;
    // Failed: the line whose block failed (its table, or one of its records); none when the
    // pass failed before the line blocks (the window texts, the alias).
    std::optional<std::size_t> failedLine;
    // Set when the pass first loaded the reference tables again, the last loading having
    // failed: how that went. A failure here does not stop the pass.
    std::optional<LoadResult> reload;

    bool ok() const { return status != PassStatus::Failed; }
};

}  // namespace engine
