#pragma once

#include <optional>
#include <string>

#include "cli/command_line.h"
#include "core/calendar.h"

namespace cli {

// --now "YYYY-MM-DD HH:MM:SS[.mmm]": run as if the clock showed that local instant. The one
// form of the instant on every program that takes one.
void addNowOption(CommandLine& commandLine, std::optional<uchet::LocalDateTime>& target,
                  const std::string& description =
                      "run at this local instant instead of the real clock, as \"YYYY-MM-DD HH:MM:SS\"; "
                      "milliseconds (\".mmm\") may follow");

}  // namespace cli
