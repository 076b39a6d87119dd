#pragma once

#include <array>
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
    // Failed: the line whose block failed (its table, or one of its records); none when the
    // pass failed before the line blocks (the window texts, the alias).
    std::optional<std::size_t> failedLine;
    // Set when the pass first loaded the reference tables again, the last loading having
    // failed: how that went. A failure here does not stop the pass.
    std::optional<LoadResult> reload;

    bool ok() const { return status != PassStatus::Failed; }
};

}  // namespace engine
