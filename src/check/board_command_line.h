#pragma once

// The board's command line, one for the Qt board and the Windows board: the synopsis, the help's
// opening paragraph and the options every board takes. Each platform says in its own words how
// its context menu opens, where its files live and how it reports and ends.

#include <optional>
#include <string_view>

#include "check/board_reading.h"
#include "cli/command_line.h"

namespace check {

// What every board's command line reads.
struct BoardOptions {
    BoardReading reading;              // --check, --data-directory
    std::optional<bool> quietWarning;  // over the settings file's
};

// The platform's part of the board's --help, each printed as written (wrapped by hand).
struct BoardHelp {
    // The opening paragraph's last sentence, after its "The ": how the context menu opens and
    // what it does.
    std::string_view menuSentence;
    // The paragraphs after the opening one: the alias and settings files, the title's warning,
    // where errors go, what ends the board.
    std::string_view paragraphs;
    // The lines under "Exit status:".
    std::string_view exitStatus;
};

// --check, --data-directory and --quiet-warning, read into `options` (which must outlive the
// command line); a platform adds its own options after them.
cli::CommandLine boardCommandLine(BoardOptions& options, const BoardHelp& help);

// The rules between the options once read; throws cli::UsageError.
void checkBoardOptions(const BoardOptions& options);

}  // namespace check
