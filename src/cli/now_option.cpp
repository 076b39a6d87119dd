/*
 * Registers --now with a callback that reads the value through readInstant; a text it cannot read
 * leaves the target empty and ends in a UsageError.
 */
#include "cli/now_option.h"

#include "core/instant_text.h"

namespace cli {

void addNowOption(CommandLine& commandLine, std::optional<uchet::LocalDateTime>& target,
                  const std::string& description) {
    commandLine.option("--now", "TIME", description, [&target](const std::string& value) {
        target = uchet::readInstant(value);
        if (!target) {
            throw UsageError("--now: '" + value + "' is not a local time of the form YYYY-MM-DD HH:MM:SS[.mmm]");
        }
    });
}

}  // namespace cli
