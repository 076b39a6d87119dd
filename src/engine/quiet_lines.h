#pragma once

// A logger that stopped is the failure nobody sees on the board: the figures just stop
// moving. After each pass, a line whose table has had no record for more than five minutes
// of the shift window (outside the daily pause) is reported once, and once more when its
// records come again. The board's title says so while it lasts.

#include <array>
#include <string_view>
#include <vector>

#include "core/calendar.h"
#include "core/journal.h"
#include "engine/pass_result.h"

namespace engine {

class QuietLines {
public:
    static constexpr int kQuietMinutes = 5;

    // The entries this pass brings: a warning for a line that went quiet, a note for one whose
    // records came again. Judged only after a pass that showed both lines, with From and To
    // times of the form HH:MM and the pass's instant inside their window; otherwise nothing
    // changes.
    std::vector<uchet::JournalEntry> afterPass(const PassResult& result, std::string_view fromText,
                                               std::string_view toText);

    bool quiet(std::size_t line) const { return quiet_.at(line); }
    // While a line is quiet: the minute of its latest record in the window as the last judged
    // pass found it, or the window's start when it had none.
    uchet::TimeOfDay quietSince(std::size_t line) const { return since_.at(line); }

private:
    std::array<bool, 2> quiet_{};
    std::array<uchet::TimeOfDay, 2> since_{};
};

}  // namespace engine
