#include "logger_options.h"

#include "cli/whole_number.h"
#include "core/instant_text.h"
#include "core/path_text.h"

namespace logger {

namespace {

constexpr const char* kSynopsis =
    "uchet-logger --data DIR [--from WHEN] [--to WHEN] [--follow | --fast N] [--seed N] [--quiet]";

constexpr const char* kDescription =
    "A simulator, for demos and tests: it makes up production data in the form the bottling\n"
    "lines' counter logger writes. Never point it at the plant's real data directory.\n"
    "\n"
    "It writes the per-minute line tables the board reads, 4127YYYY.dbf (ПЭТ-12) and\n"
    "4705YYYY.dbf (Линия 1), one record per line per minute (DATE, TIME, KOD, COUNT, SMENA,\n"
    "STATUS), appending each record before raising the header's record count, exactly as a\n"
    "live logger does. At the turn of a year it starts the new year's file. It writes demo\n"
    "Volum.dbf and Tarif.DBF when they are missing.\n"
    "\n"
    "It only ever appends: existing records are never rewritten, and a minute that a table\n"
    "already holds (or one before its last record) is not written again, so the logger can be\n"
    "stopped and started over the same directory. It refuses a directory holding tables it did\n"
    "not make (tables whose fields are not its own), and then writes nothing at all.\n";

constexpr const char* kEpilogue =
    "WHEN is \"YYYY-MM-DD HH:MM\", \"YYYY-MM-DD\" (midnight), now, today or yesterday (midnight).\n"
    "\n"
    "Examples:\n"
    "  uchet-logger --data ~/demo --from yesterday --follow\n"
    "  uchet-logger --data /tmp/t --from \"2026-12-31 06:00\" --fast 600\n"
    "\n"
    "Exit status:\n"
    "  0 done or stopped, 1 a table could not be written or was refused, 2 bad arguments.\n";

}  // namespace

// The result counts minutes as day number times minutes per day plus the minute of the day, so
// instants can be compared and subtracted as plain integers.
MinuteIndex parseInstant(const std::string& text, const uchet::LocalDateTime& now) {
    const MinuteIndex today = now.date.dayNumber() * kMinutesPerDay;
    if (text == "now") return minuteIndexOf(now);
    if (text == "today") return today;
    if (text == "yesterday") return today - kMinutesPerDay;

    const std::string_view view(text);
    // substr shortens its range to the text's length, so a short or empty text does not throw here
    // and is left to readIsoDate to judge.
    const auto date = uchet::readIsoDate(view.substr(0, 10));
    // The exact length matters: "2026-12-31x" also begins with a date, but must go on to the error
    // below.
    if (date && view.size() == 10) return date->dayNumber() * kMinutesPerDay;
    // The length test precedes the indexing, so positions 10 and 13 exist. In "2026-12-31 06:00"
    // the hour is at 11, the colon at 13 and the minute at 14, which adds 6 * 60 + 0 = 360 to the
    // day's first minute. A T may stand in place of the blank.
    if (date && view.size() == 16 && (view[10] == ' ' || view[10] == 'T') && view[13] == ':') {
        // The hour ends at 23, so "24:00" is refused; the next day's "00:00" has to be given. If
        // either part is unreadable, control falls through to the throw.
        const auto h = cli::readWholeNumber<int>(view.substr(11, 2), 0, 23);
        const auto m = cli::readWholeNumber<int>(view.substr(14, 2), 0, 59);
        if (h && m) return date->dayNumber() * kMinutesPerDay + *h * 60 + *m;
    }
    throw UsageError("'" + text + "' is not an instant (YYYY-MM-DD HH:MM, YYYY-MM-DD, now, today or yesterday)");
}

cli::CommandLine loggerCommandLine(LoggerOptions& o, const uchet::LocalDateTime& now) {
    cli::CommandLine commandLine("uchet-logger", kSynopsis, kDescription, kEpilogue);
    commandLine.option("--data", "DIR", "the data directory (created when missing)", [&o](const std::string& v) {
        if (v.empty()) throw UsageError("--data needs a directory");
        o.dataDir = uchet::pathFromUtf8(v);
    });
    commandLine.option("--from", "WHEN",
                       "first minute of history to write (default: none, or with --fast the minute after the "
                       "newest record, else now)",
                       [&o, now](const std::string& v) { o.from = parseInstant(v, now); });
    commandLine.option("--to", "WHEN", "the minute at which the history ends, not itself written (default: now)",
                       [&o, now](const std::string& v) { o.to = parseInstant(v, now); });
    commandLine.flag("--follow",
                     "after the history up to now, append one record per line as each minute ends, until "
                     "stopped (SIGINT or SIGTERM)",
                     o.follow);
    commandLine.option("--fast", "N", "simulate N minutes per second from --from, until --to or until stopped",
                       [&o](const std::string& v) {
                           const std::optional<int> pace = cli::readWholeNumber<int>(v, 1, 1000000);
                           if (!pace)
                               throw UsageError("--fast takes a number of minutes per second from 1 to 1000000, not '" +
                                                v + "'");
                           o.minutesPerSecond = *pace;
                           o.fast = true;
                       });
    commandLine.option("--seed", "N",
                       "seed of the simulated production (default 1); the same seed and times give the same files",
                       [&o](const std::string& v) {
                           const std::optional<std::uint64_t> seed = cli::readWholeNumber<std::uint64_t>(v);
                           if (!seed) throw UsageError("--seed takes a whole number, not '" + v + "'");
                           o.seed = *seed;
                       });
    commandLine.flag("-q,--quiet", "print no summary", o.quiet);
    return commandLine;
}

// Expects the options to be read completely. It changes nothing in o before the last line, so a
// throw leaves pace as it was.
void checkOptions(LoggerOptions& o) {
    if (o.dataDir.empty()) throw UsageError("--data DIR is required");
    if (o.follow && o.fast) throw UsageError("--follow and --fast exclude each other");
    if (o.follow && o.to) throw UsageError("--follow runs until stopped; it takes no --to");
    // With --fast alone an end is accepted, because the start may then come from the newest
    // record.
    if (o.to && !o.from && !o.fast) throw UsageError("--to needs --from (or --fast)");
    // Equal instants pass and mean an empty history, since the minute of --to is not itself
    // written. When --from is missing, there is nothing to compare yet.
    if (o.from && o.to && *o.to < *o.from) throw UsageError("--to lies before --from");
    // follow and fast cannot both be set at this point, so the order of the two tests does not
    // matter.
    o.pace = o.follow ? Pace::RealTime : o.fast ? Pace::Fast : Pace::BackfillOnly;
}

LoggerOptions parseOptions(const std::vector<std::string>& args, const uchet::LocalDateTime& now) {
    LoggerOptions o;
    // A request other than Run is treated as help and returns before checkOptions, which would
    // otherwise demand --data from someone who only wants the help text. The remaining fields then
    // need not form a valid combination.
    if (loggerCommandLine(o, now).parse(args) != cli::Request::Run) {
        o.help = true;
        return o;
    }
    checkOptions(o);
    return o;
}

}  // namespace logger
