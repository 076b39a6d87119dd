#include "logger_options.h"

#include <charconv>

namespace logger {

namespace {

bool readNumber(std::string_view text, int& value) {
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size();
}

// "YYYY-MM-DD" with exactly these widths.
std::optional<uchet::CalendarDate> readIsoDate(std::string_view text) {
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
    int y = 0, m = 0, d = 0;
    if (!readNumber(text.substr(0, 4), y) || !readNumber(text.substr(5, 2), m) ||
        !readNumber(text.substr(8, 2), d) || !uchet::CalendarDate::isValid(y, m, d))
        return std::nullopt;
    return uchet::CalendarDate{y, m, d};
}

std::string takeValue(const std::vector<std::string>& args, std::size_t& i) {
    if (i + 1 >= args.size()) throw UsageError(args[i] + " needs a value");
    return args[++i];
}

}  // namespace

MinuteIndex parseInstant(const std::string& text, const uchet::LocalDateTime& now) {
    const MinuteIndex today = now.date.dayNumber() * kMinutesPerDay;
    if (text == "now") return minuteIndexOf(now);
    if (text == "today") return today;
    if (text == "yesterday") return today - kMinutesPerDay;

    const std::string_view view(text);
    const auto date = readIsoDate(view.substr(0, 10));
    if (date && view.size() == 10) return date->dayNumber() * kMinutesPerDay;
    if (date && view.size() == 16 && (view[10] == ' ' || view[10] == 'T') && view[13] == ':') {
        int h = 0, m = 0;
        if (readNumber(view.substr(11, 2), h) && readNumber(view.substr(14, 2), m) && h < 24 && m < 60)
            return date->dayNumber() * kMinutesPerDay + h * 60 + m;
    }
    throw UsageError("'" + text + "' is not an instant (YYYY-MM-DD HH:MM, YYYY-MM-DD, now, today or yesterday)");
}

LoggerOptions parseOptions(const std::vector<std::string>& args, const uchet::LocalDateTime& now) {
    LoggerOptions o;
    bool follow = false;
    bool fast = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "-h" || a == "--help") {
            o.help = true;
            return o;
        } else if (a == "--data") {
            o.dataDir = takeValue(args, i);
            if (o.dataDir.empty()) throw UsageError("--data needs a directory");
        } else if (a == "--from") {
            o.from = parseInstant(takeValue(args, i), now);
        } else if (a == "--to") {
            o.to = parseInstant(takeValue(args, i), now);
        } else if (a == "--follow") {
            follow = true;
        } else if (a == "--fast") {
            const std::string v = takeValue(args, i);
            if (!readNumber(v, o.minutesPerSecond) || o.minutesPerSecond < 1 || o.minutesPerSecond > 1000000)
                throw UsageError("--fast takes a number of minutes per second from 1 to 1000000, not '" + v + "'");
            fast = true;
        } else if (a == "--seed") {
            const std::string v = takeValue(args, i);
            const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), o.seed);
            if (ec != std::errc() || end != v.data() + v.size())
                throw UsageError("--seed takes a whole number, not '" + v + "'");
        } else if (a == "--quiet" || a == "-q") {
            o.quiet = true;
        } else {
            throw UsageError("unknown argument '" + a + "' (see --help)");
        }
    }
    if (o.dataDir.empty()) throw UsageError("--data DIR is required (see --help)");
    if (follow && fast) throw UsageError("--follow and --fast exclude each other");
    if (follow && o.to) throw UsageError("--follow runs until stopped; it takes no --to");
    if (o.to && !o.from && !fast) throw UsageError("--to needs --from (or --fast)");
    if (o.from && o.to && *o.to < *o.from) throw UsageError("--to lies before --from");
    o.pace = follow ? Pace::RealTime : fast ? Pace::Fast : Pace::BackfillOnly;
    return o;
}

const char* helpText() {
    return R"(Usage: uchet-logger --data DIR [--from WHEN] [--to WHEN] [--follow | --fast N] [--seed N] [--quiet]

Simulates the bottling lines' counter logger for demos and tests. It writes the per-minute
line tables the board reads, 4127YYYY.dbf (ПЭТ-12) and 4705YYYY.dbf (Линия 1), one record per
line per minute (DATE, TIME, KOD, COUNT, SMENA, STATUS), appending each record before raising
the header's record count, exactly as a live logger does. At the turn of a year it starts the
new year's file. It writes demo Volum.dbf and Tarif.DBF when they are missing.

It only ever appends: existing records are never rewritten, and a minute that a table already
holds (or one before its last record) is not written again, so the logger can be stopped and
started over the same directory. It refuses tables whose fields are not its own.

Options:
  --data DIR     the data directory (created when missing)
  --from WHEN    first minute of history to write (default: none, or with --fast the minute
                 after the newest record, else now)
  --to WHEN      the minute at which the history ends, not itself written (default: now)
  --follow       after the history up to now, append one record per line as each minute ends,
                 until stopped (SIGINT or SIGTERM)
  --fast N       simulate N minutes per second from --from, until --to or until stopped
  --seed N       seed of the simulated production (default 1); the same seed and times give
                 the same files
  --quiet        print no summary
  -h, --help     this text

WHEN is "YYYY-MM-DD HH:MM", "YYYY-MM-DD" (midnight), now, today or yesterday (midnight).

Examples:
  uchet-logger --data ~/demo --from yesterday --follow
  uchet-logger --data /tmp/t --from "2026-12-31 06:00" --fast 600

Exit status: 0 done or stopped, 1 a table could not be written, 2 bad arguments.
)";
}

}  // namespace logger
