#pragma once

// The board's reading without its window, as every board's command line offers it:
// `--check` (what the board reads, and what failed) and `--data-directory` (where the alias
// points). The Qt board prints the text; the Windows board prints it to its console or shows
// it in a box.

#include <functional>
#include <string>

#include "cli/command_line.h"

namespace check {

struct BoardReading {
    bool check = false;
    bool dataDirectory = false;

    bool asked() const { return check || dataDirectory; }
};

// Adds --check and --data-directory; checkBoardReading throws cli::UsageError for both at once.
void addBoardReadingOptions(cli::CommandLine& commandLine, BoardReading& reading);
void checkBoardReading(const BoardReading& reading);

// Runs what was asked on the machine's clock, handing its text to `write` (error: the text of
// a failure, for standard error). Returns the exit status: 0 when all was found, 1 for a
// problem or an alias naming a directory that is not there, 3 for no alias file defining Tolm.
int reportBoardReading(const BoardReading& reading,
                       const std::function<void(const std::string& text, bool error)>& write);

}  // namespace check
