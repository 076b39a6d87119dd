#pragma once

// A logger that stopped is the failure nobody sees on the board: the figures just stop
// moving. After each pass, a line whose table has had no record for more than five minutes
// of the shift window (outside the daily pause) is quiet. The judgement is made here once
// for every front end that shows it: the journal's warning and note, the board's title, the web
// page's banner and the metrics.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/calendar.h"
#include "core/journal.h"
#include "engine/pass_result.h"

namespace engine {

inline constexpr int kQuietMinutes = 5;

// One line's standing at the pass's minute.
struct LineQuiet {
    // Whole minutes from the line's latest record in the window to the pass's minute; without
    // a record, from the minute before the window opened.
    std::int64_t minutes = 0;
    bool quiet = false;  // minutes > kQuietMinutes
    // The latest record's TIME as written, or none when the window holds no record yet.
    std::optional<std::string> lastTime;
};

struct QuietJudgement {
    // The pass's minute lies inside the window; the daily pause shows no window, so never then.
    bool windowOpen = false;
    // Per line, in the order of stats::LineSpecs(): judged only inside the window, for a line the
    // pass showed (a failed pass too: the lines it read before failing), whose latest record's
    // TIME reads as a time (uchet::recordMinuteOfDay).
    std::array<std::optional<LineQuiet>, 2> lines;
};

// The judgement after one pass; nullopt when none can be made, From or To not being a time of
// the form HH:MM (the pass compares such texts as text only).
std::optional<QuietJudgement> judgeQuiet(const PassResult& result, std::string_view fromText, std::string_view toText);

// The journal's side of the judgement: what changed since the last judged pass.
class QuietLines {
public:
    // The entries this pass brings: a warning for a line that went quiet, a note for one whose
    // records came again. A line not judged after this pass keeps its standing.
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
