#pragma once

// What the board writes to the journal about its passes, as entries: every error it shows
// (the start-up loading, each failing pass, each failed loading again), one note for the first
// good pass after failures and one for reference tables loaded at last, the lines whose
// logger went quiet or came back, those whose logger's clock ran ahead or is right again, and
// a line table holding more records than its header counts.

#include <array>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/journal.h"
#include "engine/clock_ahead.h"
#include "engine/pass_result.h"
#include "engine/quiet_lines.h"
#include "stats/window_texts.h"

namespace engine {

class PassJournal {
public:
    // The board writes every error it shows, as it shows each in a message box; a service that
    // nobody watches writes each error once until a pass works again, so that a table missing
    // for a night is one line, not one a minute.
    enum class Errors { EachOne, OnChange };

    explicit PassJournal(Errors errors = Errors::EachOne) : errors_(errors) {}

    std::vector<uchet::JournalEntry> afterStartUpLoad(const LoadResult& load);
    // A loading of the reference tables again, after the last one failed.
    std::vector<uchet::JournalEntry> afterLoadAgain(const LoadResult& load);
    std::vector<uchet::JournalEntry> afterPass(const PassResult& result, const stats::WindowTextSource& texts);
    // A pass judged at the end of the last window, for the quiet lines' standing at start: only
    // the lines found quiet then are written (its errors are the next pass's to say).
    std::vector<uchet::JournalEntry> afterWindowEnd(const PassResult& result, const stats::WindowTextSource& texts);

    // The lines judged quiet as of the last pass.
    const QuietLines& quietLines() const { return quietLines_; }
    // The lines whose latest record was dated after the pass's clock, as of the last pass.
    const ClockAheadLines& clockAheadLines() const { return clockAheadLines_; }

private:
    void addError(std::vector<uchet::JournalEntry>& entries, const std::string& message);
    // A warning the first time a line's table holds more than one whole record beyond its
    // header's count (one is the live logger between writing a record and counting it): the
    // pass reads the records counted, the history refuses the table. Said again only once the
    // line's table has been seen counted right, or another file holds the excess.
    void addUncounted(std::vector<uchet::JournalEntry>& entries, const PassResult& result);

    Errors errors_;
    int failures_ = 0;               // errors since the last good pass
    int passFailures_ = 0;           // of them, passes that failed (the others: loadings that failed)
    std::set<std::string> written_;  // OnChange: the errors written since then
    QuietLines quietLines_;
    ClockAheadLines clockAheadLines_;
    std::array<std::optional<std::filesystem::path>, stats::kLineCount>
        uncounted_;  // per line: the file last warned of
};

}  // namespace engine
