#pragma once

#include <optional>
#include <string>

#include "cli/command_line.h"
#include "core/calendar.h"
#include "stats/window_texts.h"

namespace uchet_pass {

// What the command line asks for.
struct PassArguments {
    std::optional<std::string> dataDirectory;       // instead of resolving the data alias
    std::optional<uchet::LocalDateTime> now;        // a frozen clock instead of the real one
    std::string fromText{stats::kDefaultFromText};  // the dialog's initial texts
    std::string toText{stats::kDefaultToText};
};

// uchet-pass's command line, reading into `arguments` (which must outlive it).
cli::CommandLine passCommandLine(PassArguments& arguments);

}  // namespace uchet_pass
