#pragma once

// The pass engine as the web service uses it, on the pass thread only (an engine is not
// safe to use from two threads at once): one pass per call, as a PassSnapshot in base units.

#include <functional>
#include <optional>
#include <string>

#include "core/env.h"
#include "web/board_store.h"
#include "web/pass_snapshot.h"

namespace web {

class PassSource {
public:
    // The passes read the local time, and time their own length, on `env`'s clocks.
    PassSource(uchet::Env& env, std::optional<std::string> dataDirectory);
    ~PassSource();
    PassSource(const PassSource&) = delete;
    PassSource& operator=(const PassSource&) = delete;

    // Takes one finished journal line ("<3>uchet-web: 2026-12-22 14:05:00 ...\n").
    using JournalWriter = std::function<void(const std::string& line)>;

    // From now on the start-up loading and the passes over `window` go to the journal as the
    // board writes them: each error, the first good pass after errors, the reference tables
    // loaded at last, a line gone quiet and its records come again; each once per change.
    void setJournal(WindowTexts window, JournalWriter journal);

    // The start-up loading of Volum.dbf and Tarif.DBF; the error message, empty when it worked.
    std::string loadReferenceLists();

    // One pass over the given window. Never throws: an error ends it as Failed.
    PassSnapshot run(const WindowTexts& window);

    // A pass over the window on the clock stopped at the last minute of the latest window that
    // has ended (today's when it is over, else yesterday's): the standing the lines had when it
    // closed, as their tables say, for a service that starts after a restart. The journal takes
    // the quiet lines it judges (dated then). None when the window texts are not of the form
    // HH:MM, for which the board makes no judgement.
    std::optional<PassSnapshot> runAtLastWindowEnd(const WindowTexts& window);

private:
    struct Parts;
    Parts* parts_;
};

}  // namespace web
