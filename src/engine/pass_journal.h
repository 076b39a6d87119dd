#pragma once

// What the board writes to the journal about its passes, as entries: every error it shows
// (the start-up loading, each failing pass, each failed loading again), one note for the first
// good pass after failures and one for reference tables loaded at last, and the lines whose
// logger went quiet or came back.

#include <vector>

#include "core/journal.h"
#include "engine/pass_result.h"
#include "engine/quiet_lines.h"
#include "stats/window_texts.h"

namespace engine {

class PassJournal {
public:
    std::vector<uchet::JournalEntry> afterStartUpLoad(const LoadResult& load);
    // A loading of the reference tables again, after the last one failed.
    std::vector<uchet::JournalEntry> afterLoadAgain(const LoadResult& load);
    std::vector<uchet::JournalEntry> afterPass(const PassResult& result, const stats::WindowTexts& texts);

    // The lines judged quiet as of the last pass.
    const QuietLines& quietLines() const { return quietLines_; }

private:
    int failures_ = 0;  // errors since the last good pass
    QuietLines quietLines_;
};

}  // namespace engine
