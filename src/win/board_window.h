#pragma once

// The board on Windows, with Windows' own controls and GDI (no toolkit): the monitor window,
// borderless, 800 x 527, centred, its 16 panels and 53 labels drawn from src/board's layout
// tables, the context menu, the minute timer, the time interval dialog and the error box. The
// passes, the journal, the title's notices and the labels' fitting rules are the Qt board's
// own (engine::BoardPasses, src/board); this layer only draws and clicks.

#include <windows.h>

#include <filesystem>
#include <optional>

#include "core/clock.h"
#include "engine/board_passes.h"

namespace win {

struct BoardSetup {
    uchet::Clock* clock = nullptr;
    engine::DataSettings settings;
    bool quietWarning = true;
    engine::BoardPasses::JournalWriter journal;
    // For tests: after every change of what the board shows, its texts are written to this file
    // (UTF-8, one line each; see board_window.cpp), since a test under Wine cannot ask GDI.
    std::optional<std::filesystem::path> dumpTexts;
};

// The board from start-up to its end, as the Qt board runs: builds the monitor window hidden
// (its timer counts from then), loads the reference tables (a failure is shown in the error box
// before any window, and start-up goes on once it is confirmed or the tables are read at a
// later tick), creates the dialog hidden with its default texts, shows the window centred and
// runs the message loop. «Выход», Alt+F4 and the end of the Windows session run the shut-down
// steps: the dialog goes, then the window, whose going empties the reference lists. Returns
// the exit status, 0.
int runBoard(HINSTANCE instance, BoardSetup setup);

}  // namespace win
