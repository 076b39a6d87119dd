#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/calendar.h"
#include "stats/window_texts.h"

namespace uchet_pass {

// What the command line asks for.
struct PassArguments {
    bool help = false;
    std::optional<std::string> dataDirectory;   // instead of resolving the data alias
    std::optional<uchet::LocalDateTime> now;    // a frozen clock instead of the real one
    std::string fromText{stats::kDefaultFromText};  // the dialog's initial texts
    std::string toText{stats::kDefaultToText};
};

// A command line that cannot be taken; what() is the one-line reason.
class ArgumentError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

PassArguments ParsePassArguments(const std::vector<std::string>& arguments);

// "YYYY-MM-DD HH:MM:SS" with an optional ".mmm"; nullopt when it is not a real instant.
std::optional<uchet::LocalDateTime> ParseInstant(const std::string& text);

extern const char* const kUsage;

}  // namespace uchet_pass
