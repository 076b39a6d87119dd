#include "web/metrics_text.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "core/journal.h"
#include "stats/figures.h"
#include "web/texts.h"

namespace web {
namespace {

void appendLabelValue(std::string& out, const std::string& value) {
    out.push_back('"');
    for (const char c : value) {
        if (c == '\\')
            out.append("\\\\");
        else if (c == '"')
            out.append("\\\"");
        else if (c == '\n')
            out.append("\\n");
        else
            out.push_back(c);
    }
    out.push_back('"');
}

// The longest pass message a label carries, in characters: enough for the table layer's
// message and its file's name, not a page of a damaged record.
constexpr std::size_t kMaxErrorMessageCharacters = 300;

// `text` (well-formed UTF-8) cut after `characters` characters, with "…" then.
std::string boundedText(const std::string& text, std::size_t characters) {
    std::size_t counted = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool starts = (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80;
        if (starts && counted++ == characters) return text.substr(0, i) + "…";
    }
    return text;
}

void appendSample(std::string& out, double value) {
    if (std::isnan(value))
        out.append("NaN");
    else if (std::isinf(value))
        out.append(value > 0 ? "+Inf" : "-Inf");
    else
        appendDouble(out, value);
}

void appendSample(std::string& out, std::int64_t value) { appendInteger(out, value); }

void head(std::string& out, std::string_view name, std::string_view type, std::string_view help) {
    out.append("# HELP ").append(name).append(" ").append(help).append("\n");
    out.append("# TYPE ").append(name).append(" ").append(type).append("\n");
}

// A series of one sample without labels: a double or a whole number.
template <class Value>
void scalar(std::string& out, std::string_view name, std::string_view type, std::string_view help, Value value) {
    head(out, name, type, help);
    out.append(name).push_back(' ');
    appendSample(out, value);
    out.push_back('\n');
}

void sample(std::string& out, const char* name, const char* type, const char* help, std::optional<double> value) {
    if (value) scalar(out, name, type, help, *value);
}

std::int64_t flag(bool value) { return value ? 1 : 0; }

// A gauge of one sample per line of `lines` (under its caption), for the lines `value` gives
// one: `value(i)` is an optional double or whole number.
template <class Value>
void lineSeries(std::string& out, const std::vector<LineState>& lines, std::string_view name, std::string_view help,
                const Value& value) {
    head(out, name, "gauge", help);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const auto got = value(i);
        if (!got) continue;
        out.append(name).append("{line=");
        appendLabelValue(out, lines[i].caption);
        out.append("} ");
        appendSample(out, *got);
        out.push_back('\n');
    }
}

// Each figure's series, under its descriptor's name and help, in base units, for the lines the
// pass showed.
void figureSeries(std::string& out, const std::vector<LineState>& lines) {
    for (const stats::Figure figure : stats::kMetricsFigures) {
        const stats::FigureSpec& described = stats::figureSpec(figure);
        lineSeries(out, lines, described.metricName, described.metricHelp, [&](std::size_t i) -> std::optional<double> {
            if (!lines[i].figures) return std::nullopt;
            return baseUnitValue(*lines[i].figures, figure);
        });
    }
}

// Per line: its latest record, whether the last pass read it, and inside the window (or after it
// while quiet) the quiet-line judgement and the latest record's age.
void lineStandingSeries(std::string& out, const BoardState& state) {
    const PassSnapshot& pass = *state.latest;
    lineSeries(out, state.lines, "uchet_line_last_record_timestamp_seconds",
               "Unix time of the line's latest record the service knows: the latest its table held at the last pass "
               "that read the line, in the shift window or not, or while the line is quiet and the table holds none, "
               "the one its quiet minutes are counted from.",
               [&](std::size_t i) -> std::optional<double> {
                   const std::optional<uchet::LocalDateTime> record = latestRecord(state, i);
                   if (!record) return std::nullopt;
                   return unixSeconds(*record);
               });
    lineSeries(out, pass.lines, "uchet_line_pass_success",
               "1 when the last pass showed the line's figures or stopped in the daily pause, 0 when it failed "
               "in the line's block (its table or a record); absent for a line a failed pass did not reach.",
               [&pass](std::size_t i) -> std::optional<double> {
                   if (pass.status != engine::PassStatus::Failed || pass.lines[i].figures) return 1;
                   if (pass.failedLine == i) return 0;
                   return std::nullopt;
               });
    if (!pass.windowOpen) return;
    // The standing kept across passes. A failed pass never lowers it: a line it read was judged
    // from what it read, one it did not reach keeps what was known of it (its logger is no less
    // dead for the other line's table failing).
    const auto standing = [&](std::size_t i) -> const QuietStanding* {
        if (i >= state.quiet.size()) return nullptr;
        // Nothing to keep for a line no pass has shown since the start (but the one whose block
        // failed: what was known of it, its logger is no less dead).
        if (lineNotRead(pass, i) && pass.failedLine != i && !state.lines[i].figures) return nullptr;
        return &state.quiet[i];
    };
    lineSeries(out, pass.lines, "uchet_line_quiet",
               "1 while the board judges the line quiet: inside the shift window no record for more than "
               "5 minutes (or none since the window opened), and so on until a pass in a window finds its "
               "records again; else 0. Kept as last judged for a line a failed pass did not read; absent for one no "
               "pass has read since the start.",
               [&](std::size_t i) -> std::optional<double> {
                   const QuietStanding* line = standing(i);
                   if (!line) return std::nullopt;
                   return line->quiet ? 1 : 0;
               });
    // Never below 0: a record dated after the pass (a logger clock ahead) is 0 minutes old, the
    // clock-ahead series saying by how much.
    lineSeries(out, pass.lines, "uchet_line_last_record_age_seconds",
               "Whole minutes since the line's latest record (without one, since the window opened), "
               "times 60, never below 0: inside the window, and after it while the line stays quiet.",
               [&](std::size_t i) -> std::optional<double> {
                   const QuietStanding* line = standing(i);
                   if (!line) return std::nullopt;
                   std::int64_t minutes = 0;
                   if (line->quiet)
                       minutes = absoluteMinute(pass.instant) - line->sinceMinute;
                   else if (pass.quietness[i])
                       minutes = pass.quietness[i]->minutes;
                   else
                       return std::nullopt;
                   return static_cast<double>(std::max<std::int64_t>(minutes, 0) * 60);
               });
}

// Whether the quiet-line judgement is made at all, and the pass's minute in the window.
void judgementSeries(std::string& out, const PassSnapshot& pass) {
    if (pass.windowOpen)
        scalar(out, "uchet_shift_window_open", "gauge",
               "1 when the last pass fell inside the service's shift window outside the daily pause, else 0.",
               flag(*pass.windowOpen));
    // Window texts not of the form HH:MM are compared as text: the pass shows figures, but no
    // line is ever judged quiet, and monitoring has to be told so.
    scalar(out, "uchet_quiet_judgement_off", "gauge",
           "1 when the service's window texts are not of the form HH:MM, so that no line is ever judged quiet; "
           "else 0.",
           flag(!pass.windowOpen));
}

// A logger PC whose clock runs ahead dates its records after the pass: the figures may stop with
// no line ever judged quiet. Kept as last known for a line a failed pass did not read.
void clockAheadSeries(std::string& out, const std::vector<LineState>& lines) {
    lineSeries(out, lines, "uchet_line_clock_ahead_seconds",
               "Whole minutes the line's latest record is dated after the pass's clock, times 60 (0 when it is not); "
               "absent without a record.",
               [&](std::size_t i) -> std::optional<std::int64_t> {
                   if (!lines[i].figures || !lines[i].minutesAhead) return std::nullopt;
                   return std::max<std::int64_t>(*lines[i].minutesAhead, 0) * 60;
               });
}

// The passes' own health: the reference tables, the last pass's outcome and time, the counts.
void passSeries(std::string& out, const BoardState& state) {
    const PassSnapshot& pass = *state.latest;
    scalar(out, "uchet_reference_tables_loaded", "gauge",
           "1 when Volum.dbf and Tarif.DBF are loaded; 0 while they are not (sums and decalitres are incomplete), "
           "loaded again before each pass.",
           flag(!pass.referenceTablesError));
    scalar(out, "uchet_pass_success", "gauge", "1 when the last pass succeeded or stopped in the daily pause, else 0.",
           flag(pass.status != engine::PassStatus::Failed));
    if (pass.status == engine::PassStatus::Failed) {
        // The message, for the alert to quote: one line, bounded, as the journal writes it.
        head(out, "uchet_pass_error_info", "gauge",
             "Always 1 while the last pass failed, its message (on one line, cut short) in the label; "
             "absent while passes work.");
        out.append("uchet_pass_error_info{message=");
        appendLabelValue(out, boundedText(uchet::oneLineText(pass.message), kMaxErrorMessageCharacters));
        out.append("} 1\n");
    }
    scalar(out, "uchet_pass_duration_seconds", "gauge", "How long the last pass took, in seconds.",
           pass.durationSeconds);
    scalar(out, "uchet_last_pass_timestamp_seconds", "gauge", "Unix time at which the last pass ended.",
           pass.finishedUnixSeconds);
    scalar(out, "uchet_passes_total", "counter", "Passes run since the start.",
           static_cast<std::int64_t>(state.passes));
    scalar(out, "uchet_pass_failures_total", "counter", "Passes that failed since the start.",
           static_cast<std::int64_t>(state.failures));
}

// The service's own series: its version, the connections it refused or closed, its access log.
void serviceSeries(std::string& out, const std::string& version, const RefusedCounts& refused,
                   const AccessLogCounts& accessLog) {
    head(out, "uchet_build_info", "gauge", "Always 1; the version of uchet-web in its label.");
    out.append("uchet_build_info{version=");
    appendLabelValue(out, version);
    out.append("} 1\n");
    head(out, "uchet_connections_refused_total", "counter",
         "Connections closed unanswered for being over a bound: of one client address, or of all connections.");
    for (const auto& [reason, count] :
         {std::pair{"per_address", refused.perAddress}, std::pair{"total", refused.total}}) {
        out.append("uchet_connections_refused_total{reason=\"").append(reason).append("\"} ");
        appendInteger(out, static_cast<std::int64_t>(count));
        out.push_back('\n');
    }
    // The service's other counts, each a counter without labels.
    struct Counter {
        const char* name;
        const char* help;
        std::uint64_t count;
    };
    const Counter counters[] = {
        {"uchet_connections_closed_for_room_total",
         "Connections waiting for a request that were closed to make room for a new one, all places being taken.",
         refused.closedForRoom},
        {"uchet_connection_write_errors_total",
         "Answers whose write failed or timed out (a client that went away, or did not take its answer).",
         refused.writeErrors},
        {"uchet_access_log_write_errors_total",
         "Access log lines lost because the file could not be written (a full disk, an I/O error).",
         accessLog.writeErrors},
        {"uchet_access_log_lines_left_out_total",
         "Access log lines of 401 answers left out for coming from one address faster than 5 a second.",
         accessLog.unauthorizedLeftOut},
    };
    for (const Counter& counter : counters) {
        scalar(out, counter.name, "counter", counter.help, static_cast<std::int64_t>(counter.count));
    }
}

void processSeries(std::string& out, const ProcessFigures& process) {
    const auto whole = [](std::optional<std::int64_t> value) {
        return value ? std::optional<double>(static_cast<double>(*value)) : std::nullopt;
    };
    sample(out, "process_cpu_seconds_total", "counter", "Total user and system CPU time spent in seconds.",
           process.cpuSeconds);
    sample(out, "process_open_fds", "gauge", "Number of open file descriptors.", whole(process.openFds));
    sample(out, "process_max_fds", "gauge", "Maximum number of open file descriptors.", whole(process.maxFds));
    sample(out, "process_virtual_memory_bytes", "gauge", "Virtual memory size in bytes.", process.virtualBytes);
    sample(out, "process_resident_memory_bytes", "gauge", "Resident memory size in bytes.", process.residentBytes);
    sample(out, "process_start_time_seconds", "gauge", "Start time of the process since unix epoch in seconds.",
           process.startTimeSeconds);
}

}  // namespace

std::string metricsText(const BoardState* state, const std::string& version, const ProcessFigures& process,
                        const RefusedCounts& refused, const AccessLogCounts& accessLog) {
    std::string out;
    out.reserve(4096);
    if (state) {
        // The daily pause works nothing out and keeps the figures from before it; a failed pass
        // gives only what it reached, so that no old figure passes for a current one.
        figureSeries(out,
                     state->latest->status == engine::PassStatus::DailyPause ? state->lines : state->latest->lines);
        lineStandingSeries(out, *state);
        judgementSeries(out, *state->latest);
        clockAheadSeries(out, state->lines);
        passSeries(out, *state);
    }
    serviceSeries(out, version, refused, accessLog);
    processSeries(out, process);
    return out;
}

}  // namespace web
