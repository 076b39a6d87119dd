#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/calendar.h"
#include "minute.h"

namespace logger {

// A command line the logger cannot act on; main prints it on one line and exits with 2.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

enum class Pace {
    BackfillOnly,  // write the history between --from and --to, then stop
    RealTime,      // --follow: after the history, one record per line as each minute ends
    Fast,          // --fast N: N simulated minutes per second
};

struct LoggerOptions {
    std::filesystem::path dataDir;
    std::optional<MinuteIndex> from;  // first minute to write
    std::optional<MinuteIndex> to;    // first minute not to write
    Pace pace = Pace::BackfillOnly;
    int minutesPerSecond = 0;         // Fast only
    std::uint64_t seed = 1;
    bool quiet = false;
    bool help = false;
};

// Reads "YYYY-MM-DD HH:MM", "YYYY-MM-DD" (midnight), or now / today / yesterday (today and
// yesterday mean midnight). "now" is the current minute.
MinuteIndex parseInstant(const std::string& text, const uchet::LocalDateTime& now);

// Throws UsageError naming the offending argument.
LoggerOptions parseOptions(const std::vector<std::string>& args, const uchet::LocalDateTime& now);

const char* helpText();

}  // namespace logger
