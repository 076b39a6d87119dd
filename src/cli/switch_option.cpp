#include "cli/switch_option.h"

#include <array>

#include "core/ascii.h"

namespace cli {

// The header's extern declaration gives this constant external linkage; a const at namespace scope
// would otherwise be local to this file. Keep its words in step with the lists in readSwitch().
const char* const kSwitchValues = "true or false (also yes/no, on/off, 1/0)";

std::optional<bool> readSwitch(std::string_view text) {
    const auto same = [text](std::string_view word) { return uchet::equalsIgnoringCase(text, word); };
    for (const std::string_view word : std::array<std::string_view, 4>{"true", "yes", "on", "1"})
        if (same(word)) return true;
    for (const std::string_view word : std::array<std::string_view, 4>{"false", "no", "off", "0"})
        if (same(word)) return false;
    return std::nullopt;
}

void addQuietWarningOption(CommandLine& commandLine, std::optional<bool>& target) {
    commandLine.option("--quiet-warning", "BOOL",
                       "whether the title says so while the figures are not live (a line without records "
                       "for more than 5 minutes, a failed pass): true (the default) or false, which keeps "
                       "the title as it always was",
                       [&target](const std::string& value) {
                           // A value left out never gets here, so the target then keeps what the
                           // caller put in it.
                           target = readSwitch(value);
                           if (!target)
                               throw UsageError("--quiet-warning takes " + std::string(kSwitchValues) + ", not '" +
                                                value + "'");
                       });
}

}  // namespace cli
