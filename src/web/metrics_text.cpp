#include "web/metrics_text.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "core/journal.h"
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

void appendValue(std::string& out, double value) {
    if (std::isnan(value))
        out.append("NaN");
    else if (std::isinf(value))
        out.append(value > 0 ? "+Inf" : "-Inf");
    else
        appendDouble(out, value);
}

void head(std::string& out, const char* name, const char* type, const char* help) {
    out.append("# HELP ").append(name).append(" ").append(help).append("\n");
    out.append("# TYPE ").append(name).append(" ").append(type).append("\n");
}

struct LineMetric {
    const char* name;
    const char* help;
    std::function<double(const BaseUnitFigures&)> value;
};

const LineMetric kLineMetrics[] = {
    {"uchet_line_packs", "Packs produced in the current shift window.",
     [](const BaseUnitFigures& f) { return static_cast<double>(f.packs); }},
    {"uchet_line_volume_litres", "Volume produced in the current shift window, in litres.",
     [](const BaseUnitFigures& f) { return f.litres; }},
    {"uchet_line_payable_roubles", "Sum payable for the bottling service in the current shift window, in roubles.",
     [](const BaseUnitFigures& f) { return f.payableRoubles; }},
    {"uchet_line_working_seconds", "Working time (minutes with a count) in the current shift window, in seconds.",
     [](const BaseUnitFigures& f) { return static_cast<double>(f.workingSeconds); }},
    {"uchet_line_idle_seconds", "Idle time (minutes without a count) in the current shift window, in seconds.",
     [](const BaseUnitFigures& f) { return static_cast<double>(f.idleSeconds); }},
    {"uchet_line_lost_profit_roubles", "Profit lost in the idle minutes at the line's nominal output, in roubles.",
     [](const BaseUnitFigures& f) { return f.lostProfitRoubles; }},
    {"uchet_line_current_packs_per_hour", "Packs per hour of the latest minute.",
     [](const BaseUnitFigures& f) { return static_cast<double>(f.currentPerHour); }},
    {"uchet_line_minimum_packs_per_hour", "Packs per hour of the slowest minute that made anything (0 without one).",
     [](const BaseUnitFigures& f) { return static_cast<double>(f.minimumPerHour); }},
    {"uchet_line_maximum_packs_per_hour", "Packs per hour of the fastest minute (0 without one).",
     [](const BaseUnitFigures& f) { return static_cast<double>(f.maximumPerHour); }},
    {"uchet_line_average_packs_per_hour", "Average packs per hour over the window's minutes.",
     [](const BaseUnitFigures& f) { return f.averagePerHour; }},
};

// One sample per line of the pass, for the lines `value` gives one.
void lineSeries(std::string& out, const PassSnapshot& pass, const char* name, const char* type, const char* help,
                const std::function<std::optional<double>(std::size_t)>& value) {
    head(out, name, type, help);
    for (std::size_t i = 0; i < pass.lines.size(); ++i) {
        const std::optional<double> sample = value(i);
        if (!sample) continue;
        out.append(name).append("{line=");
        appendLabelValue(out, pass.lines[i].caption);
        out.append("} ");
        appendValue(out, *sample);
        out.push_back('\n');
    }
}

void sample(std::string& out, const char* name, const char* type, const char* help, std::optional<double> value) {
    if (!value) return;
    head(out, name, type, help);
    out.append(name).push_back(' ');
    appendValue(out, *value);
    out.push_back('\n');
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
        const std::vector<LineState>& lines =
            state->latest->status == engine::PassStatus::DailyPause ? state->lines : state->latest->lines;
        for (const LineMetric& metric : kLineMetrics) {
            head(out, metric.name, "gauge", metric.help);
            for (const LineState& line : lines) {
                if (!line.figures) continue;
                out.append(metric.name).append("{line=");
                appendLabelValue(out, line.caption);
                out.append("} ");
                appendValue(out, metric.value(*line.figures));
                out.push_back('\n');
            }
        }
        const PassSnapshot& pass = *state->latest;
        head(out, "uchet_line_last_record_timestamp_seconds", "gauge",
             "Unix time of the line's latest record the service knows: in the current shift window, or while the "
             "line is quiet and the window holds none, the one its quiet minutes are counted from.");
        for (std::size_t i = 0; i < state->lines.size(); ++i) {
            const std::optional<uchet::LocalDateTime> record = latestRecord(*state, i);
            if (!record) continue;
            out.append("uchet_line_last_record_timestamp_seconds{line=");
            appendLabelValue(out, state->lines[i].caption);
            out.append("} ");
            appendValue(out, unixSeconds(*record));
            out.push_back('\n');
        }
        lineSeries(out, pass, "uchet_line_pass_success", "gauge",
                   "1 when the last pass showed the line's figures or stopped in the daily pause, 0 when it failed "
                   "in the line's block (its table or a record); absent for a line a failed pass did not reach.",
                   [&pass](std::size_t i) -> std::optional<double> {
                       if (pass.status != engine::PassStatus::Failed || pass.lines[i].figures) return 1;
                       if (pass.failedLine == i) return 0;
                       return std::nullopt;
                   });
        if (pass.windowOpen) {
            // The standing kept across passes. A failed pass never lowers it: a line it read was
            // judged from what it read, one it did not reach keeps what was known of it (its
            // logger is no less dead for the other line's table failing).
            const auto standing = [&](std::size_t i) -> const QuietStanding* {
                if (i >= state->quiet.size()) return nullptr;
                // Nothing to keep for a line no pass has shown since the start (but the one whose
                // block failed: what was known of it, its logger is no less dead).
                if (lineNotRead(pass, i) && pass.failedLine != i && !state->lines[i].figures) return nullptr;
                return &state->quiet[i];
            };
            lineSeries(
                out, pass, "uchet_line_quiet", "gauge",
                "1 while the board judges the line quiet: inside the shift window no record for more than "
                "5 minutes (or none since the window opened), and so on until a pass in a window finds its "
                "records again; else 0. Kept as last judged for a line a failed pass did not read; absent for one no "
                "pass has read since the start.",
                [&](std::size_t i) -> std::optional<double> {
                    const QuietStanding* line = standing(i);
                    if (!line) return std::nullopt;
                    return line->quiet ? 1 : 0;
                });
            // Never below 0: a record dated after the pass (a logger clock ahead) is 0 minutes old,
            // the clock-ahead series saying by how much.
            lineSeries(out, pass, "uchet_line_last_record_age_seconds", "gauge",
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
            head(out, "uchet_shift_window_open", "gauge",
                 "1 when the last pass fell inside the service's shift window outside the daily pause, else 0.");
            out.append("uchet_shift_window_open ").append(*pass.windowOpen ? "1" : "0").append("\n");
        }
        // Window texts not of the form HH:MM are compared as text: the pass shows figures, but no
        // line is ever judged quiet, and monitoring has to be told so.
        head(out, "uchet_quiet_judgement_off", "gauge",
             "1 when the service's window texts are not of the form HH:MM, so that no line is ever judged quiet; "
             "else 0.");
        out.append("uchet_quiet_judgement_off ").append(pass.windowOpen ? "0" : "1").append("\n");
        // A logger PC whose clock runs ahead dates its records after the pass: the figures may stop
        // with no line ever judged quiet. Kept as last known for a line a failed pass did not read.
        head(out, "uchet_line_clock_ahead_seconds", "gauge",
             "Whole minutes the line's latest record is dated after the pass's clock, times 60 (0 when it is not); "
             "absent without a record.");
        for (const LineState& line : state->lines) {
            if (!line.figures || !line.minutesAhead) continue;
            out.append("uchet_line_clock_ahead_seconds{line=");
            appendLabelValue(out, line.caption);
            out.append("} ");
            appendInteger(out, std::max<std::int64_t>(*line.minutesAhead, 0) * 60);
            out.push_back('\n');
        }
        head(out, "uchet_reference_tables_loaded", "gauge",
             "1 when Volum.dbf and Tarif.DBF are loaded; 0 while they are not (sums and decalitres are incomplete), "
             "loaded again before each pass.");
        out.append("uchet_reference_tables_loaded ").append(pass.referenceTablesError ? "0" : "1").append("\n");
        head(out, "uchet_pass_success", "gauge",
             "1 when the last pass succeeded or stopped in the daily pause, else 0.");
        out.append("uchet_pass_success ").append(pass.status == engine::PassStatus::Failed ? "0" : "1").append("\n");
        if (pass.status == engine::PassStatus::Failed) {
            // The message, for the alert to quote: one line, bounded, as the journal writes it.
            head(out, "uchet_pass_error_info", "gauge",
                 "Always 1 while the last pass failed, its message (on one line, cut short) in the label; "
                 "absent while passes work.");
            out.append("uchet_pass_error_info{message=");
            appendLabelValue(out, boundedText(uchet::oneLineText(pass.message), kMaxErrorMessageCharacters));
            out.append("} 1\n");
        }
        head(out, "uchet_pass_duration_seconds", "gauge", "How long the last pass took, in seconds.");
        out.append("uchet_pass_duration_seconds ");
        appendValue(out, pass.durationSeconds);
        out.push_back('\n');
        head(out, "uchet_last_pass_timestamp_seconds", "gauge", "Unix time at which the last pass ended.");
        out.append("uchet_last_pass_timestamp_seconds ");
        appendValue(out, pass.finishedUnixSeconds);
        out.push_back('\n');
        head(out, "uchet_passes_total", "counter", "Passes run since the start.");
        out.append("uchet_passes_total ");
        appendInteger(out, static_cast<std::int64_t>(state->passes));
        out.push_back('\n');
        head(out, "uchet_pass_failures_total", "counter", "Passes that failed since the start.");
        out.append("uchet_pass_failures_total ");
        appendInteger(out, static_cast<std::int64_t>(state->failures));
        out.push_back('\n');
    }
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
    head(out, "uchet_connections_closed_for_room_total", "counter",
         "Connections waiting for a request that were closed to make room for a new one, all places being taken.");
    out.append("uchet_connections_closed_for_room_total ");
    appendInteger(out, static_cast<std::int64_t>(refused.closedForRoom));
    out.push_back('\n');
    head(out, "uchet_access_log_write_errors_total", "counter",
         "Access log lines lost because the file could not be written (a full disk, an I/O error).");
    out.append("uchet_access_log_write_errors_total ");
    appendInteger(out, static_cast<std::int64_t>(accessLog.writeErrors));
    out.push_back('\n');
    head(out, "uchet_access_log_lines_left_out_total", "counter",
         "Access log lines of 401 answers left out for coming from one address faster than 5 a second.");
    out.append("uchet_access_log_lines_left_out_total ");
    appendInteger(out, static_cast<std::int64_t>(accessLog.unauthorizedLeftOut));
    out.push_back('\n');
    processSeries(out, process);
    return out;
}

}  // namespace web
