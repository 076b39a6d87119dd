#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "cli/command_line.h"

namespace cli {

// An on/off value, as options and settings files write it: true, yes, on or 1; false, no, off
// or 0 (letter case aside). nullopt for anything else, which is never taken for either.
std::optional<bool> readSwitch(std::string_view text);
// What a switch may be, for messages: "true or false (also yes/no, on/off, 1/0)".
extern const char* const kSwitchValues;

// --quiet-warning BOOL: whether the board's title says so when its figures are not live.
void addQuietWarningOption(CommandLine& commandLine, std::optional<bool>& target);

}  // namespace cli
