#pragma once

// A board's passes as both front ends run them (the Qt board and the Windows board): the pass
// engine, what the journal hears of each pass and loading, the title's notices, and the
// start-up and shut-down steps of the reference lists. The front ends only draw and click.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/clock.h"
#include "core/journal.h"
#include "engine/pass_engine.h"
#include "engine/pass_journal.h"
#include "engine/stale_figures.h"

namespace engine {

class BoardPasses {
public:
    // Takes one entry and its finished journal line ("<3>uchet: 2026-12-22 14:05:00 ...\n"),
    // for journals that keep the priority apart (the Windows event log).
    using JournalWriter = std::function<void(const uchet::JournalEntry& entry, const std::string& line)>;

    // The clock starts the board: a pass failing before any good one names this instant.
    BoardPasses(std::string program, uchet::Clock& clock, DataSettings settings);

    // Where the board's errors and notes go besides the screen; none by default.
    void setJournal(JournalWriter journal) { journal_ = std::move(journal); }

    PassEngine& engine() { return engine_; }
    const PassEngine& engine() const { return engine_; }

    // The start-up loading of Volum.dbf and Tarif.DBF (FormCreate); the journal gets its error.
    LoadResult startUpLoad();
    // The shut-down step (FormDestroy): empties the reference lists.
    void shutDown() { engine_.clearReferenceLists(); }
    // While the start-up loading has failed and start-up has not ended (its error box still
    // waits), each tick loads again: true once the tables are read, so that the box may close.
    bool loadAgainDuringStartUp();

    // One pass into `labels`; the journal and the title's notices hear of it.
    PassResult runPass(stats::LabelSink& labels);
    // The title's notices after the last pass, in order; none while the figures are live.
    const std::vector<std::string>& notices() const { return notices_; }

    // The error a pass's result shows in the error box, if any: its own, or that of its
    // failed loading again of the reference tables.
    static std::optional<std::string> errorShown(const PassResult& result);

private:
    uchet::LocalDateTime journalNow() const;
    void write(const uchet::LocalDateTime& at, const std::vector<uchet::JournalEntry>& entries);

    std::string program_;
    PassEngine engine_;
    JournalWriter journal_;
    PassJournal passJournal_;
    StaleFigures staleFigures_;
    std::vector<std::string> notices_;
};

}  // namespace engine
