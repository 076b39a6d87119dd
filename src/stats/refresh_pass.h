#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "core/clock.h"
#include "core/formats.h"
#include "refdata/reference_lists.h"
#include "stats/bottling_lines.h"
#include "stats/line_figures.h"
#include "stats/window_texts.h"

namespace dbf {
class Table;
}

namespace stats {

// Where the pass writes its texts: a label, by name.
class LabelSink {
public:
    virtual ~LabelSink() = default;
    virtual void setLabelText(std::string_view labelName, std::string_view text) = 0;
};

// Everything one refresh pass reads and writes. lineTables[i] is the table component of
// LineSpecs()[i] (TableUchet, then TableUchet1).
struct PassInputs {
    uchet::Clock& clock;
    const WindowTextSource& windowTexts;
    const refdata::ReferenceLists& lists;
    std::array<dbf::Table*, kLineCount> lineTables;
    LabelSink& labels;
    const uchet::Formats& formats = uchet::boardFormats();
};

// The header labels every pass writes first, even during the daily pause.
inline constexpr std::string_view kLabelDate = "LabelDate";
inline constexpr std::string_view kLabelTime = "LabelTime";

// What one pass worked out, filled in as it goes: a failed pass keeps what it had.
struct PassRecord {
    uchet::LocalDateTime instant;                              // the clock's first reading, the one LabelDate shows
    bool paused = false;                                       // the daily pause: only the header was written
    std::array<std::optional<LineFigures>, kLineCount> lines;  // set once the line's figures are shown
    // The line whose block is running, from its table's opening until its figures are shown;
    // after a failure, the line whose block failed (none when the pass failed before them).
    std::optional<std::size_t> lineInProgress;
};

// One refresh pass. Throws (dbf::Error, uchet::ConversionError) where it fails; what it wrote
// before stays written.
void TimerTimer(const PassInputs& inputs, PassRecord* record = nullptr);

}  // namespace stats
