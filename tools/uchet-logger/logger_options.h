#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "core/calendar.h"
#include "logger/minute.h"

namespace logger {

// A command line the logger cannot act on; main prints it on one line and exits with 2.
using UsageError = cli::UsageError;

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
    int minutesPerSecond = 0;  // Fast only
    std::uint64_t seed = 1;
    bool quiet = false;
    bool follow = false;  // as given; checkOptions turns these into `pace`
    bool fast = false;
    bool help = false;  // parseOptions only
};

// Reads "YYYY-MM-DD HH:MM", "YYYY-MM-DD" (midnight), or now / today / yesterday (today and
// yesterday mean midnight). "now" is the current minute.
MinuteIndex parseInstant(const std::string& text, const uchet::LocalDateTime& now);

// The logger's command line, reading into `o` (which must outlive it); `now` is what now,
// today and yesterday mean.
cli::CommandLine loggerCommandLine(LoggerOptions& o, const uchet::LocalDateTime& now);

// The rules between the options once read; sets `pace`. Throws UsageError.
void checkOptions(LoggerOptions& o);

// Both, over an argument list: throws UsageError naming the offending argument; --help sets
// `help` and reads nothing else.
LoggerOptions parseOptions(const std::vector<std::string>& args, const uchet::LocalDateTime& now);

}  // namespace logger
