#pragma once

#include <optional>
#include <string>

#include "cli/command_line.h"

namespace cli {

// --data DIR: read the tables from DIR instead of the directory of the alias Tolm (whose alias
// files the help names as the platform has them).
void addDataOption(CommandLine& commandLine, std::optional<std::string>& target);

// --from TEXT and --to TEXT: the shift window's texts, as typed into the board's dialog, held
// to the dialog's five characters.
void addWindowOptions(CommandLine& commandLine, std::string& fromText, std::string& toText);

}  // namespace cli
