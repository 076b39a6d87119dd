#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "core/calendar.h"
#include "history/line_scan.h"
#include "history/product_names.h"
#include "history/shift_figures.h"
#include "history/shift_hours.h"
#include "refdata/reference_lists.h"

namespace history {

// What one minute of a shift was on a line.
enum class MinuteClass : std::uint8_t {
    NoRecord,    // the logger wrote nothing for it
    Working,     // a count of a product
    Idle,        // no count
    Changeover,  // product code 1: neither working nor idle
    NotYet,      // after the moment the page was made: no record could be there yet
};

// One product bottled in the shift.
struct ProductOutput {
    std::int32_t Kod = 0;
    std::string name;  // "" when Volum.dbf has none for it
    std::int64_t Packs = 0;
    int minutes = 0;  // its records
};

// A run of idle minutes with nothing else between them.
struct Stop {
    int firstCell = 0;  // the cells of the timeline, both included
    int lastCell = 0;
    std::string fromText, toText;  // their minutes, "HH:MM"
    int minutes = 0;
    double LostProfit = 0;       // as the board adds it, over the stop's idle records
    std::string lostProfitText;  // as the board would show it
};

struct LineShiftDetail {
    ShiftFigures figures;
    std::vector<MinuteClass> cells;       // one per minute of the window, in time order
    std::vector<ProductOutput> products;  // in the order they were first bottled
    std::vector<Stop> stops;
    // Idle records whose lost profit is in the shift's figure but in no stop: in a minute that
    // also has a count or a changeover, or with a TIME that is no minute of the window.
    int idleOutsideStops = 0;
};

// One shift in detail for both lines (in the order of stats::LineSpecs()).
struct ShiftDetail {
    uchet::CalendarDate date;  // the day the shift ends on
    ShiftHours shift;
    std::array<LineShiftDetail, 2> lines;
    // Whether the window was open at the moment the detail was read: its figures are those of
    // that moment.
    bool running = false;

    // The window's minutes: From to To, the night's running over midnight.
    int cellCount() const;
    // The day and the time text of a cell.
    uchet::CalendarDate cellDate(int cell) const;
    std::string cellTime(int cell) const;
};

// The detail of one line's shift from its records (those whose TIME is not a plain HH:MM
// count in the figures and the products, but have no cell), at the tariffs of `tariffDay`
// (see takeShiftAsShownAt).
LineShiftDetail detailOfLineShift(const ShiftRecords& records, uchet::CalendarDate day, const ShiftHours& shift,
                                  const stats::LineSpec& line, const refdata::ReferenceLists& lists,
                                  const ProductNames& names, uchet::CalendarDate tariffDay);

// The cell of the minute `now` falls in: -1 before the window opens, cellCount() - 1 or more
// once it has closed.
int cellOfMoment(const ShiftDetail& detail, const uchet::LocalDateTime& now);

// Reads the shift ending on `day` from the line tables, each needed yearly table once, as the
// board shows it at `now` (the figures, products and stops of a running shift are those of the
// board at that moment: takeShiftAsShownAt). Cells after the minute of `now` without a record
// are NotYet, and running says whether the window is open at `now`.
ShiftDetail readShiftDetail(const std::filesystem::path& directory, const refdata::ReferenceLists& lists,
                            const ProductNames& names, uchet::CalendarDate day, const ShiftHours& shift,
                            const uchet::LocalDateTime& now);

}  // namespace history
