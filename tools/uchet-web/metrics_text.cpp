#include "metrics_text.h"

#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

#include "texts.h"

namespace web {
namespace {

// Quotes the value and escapes backslash, quote and line break, the three characters the format
// reserves in a label value; a"b comes out as "a\"b". Going byte by byte does not harm UTF-8
// captions, since no byte of a multi-byte character equals one of these ASCII ones. The caller
// writes the braces and the label's name.
void AppendLabelValue(std::string& out, const std::string& value) {
    out.push_back('"');
    for (const char c : value) {
        if (c == '\\') out.append("\\\\");
        else if (c == '"') out.append("\\\"");
        else if (c == '\n') out.append("\\n");
        else out.push_back(c);
    }
    out.push_back('"');
}

// The format has its own spelling for NaN and the infinities, so they are dealt with here and
// AppendDouble gets finite numbers only.
void AppendValue(std::string& out, double value) {
    if (std::isnan(value)) out.append("NaN");
    else if (std::isinf(value)) out.append(value > 0 ? "+Inf" : "-Inf");
    else AppendDouble(out, value);
}

// Call this once per family, before its samples: the format allows one TYPE line per name. The
// help goes out unescaped, so it must hold no line break or backslash.
void Head(std::string& out, const char* name, const char* type, const char* help) {
    out.append("# HELP ").append(name).append(" ").append(help).append("\n");
    out.append("# TYPE ").append(name).append(" ").append(type).append("\n");
}

// One gauge family with a sample per line. The reader gets the figures by reference and is called
// only for a line that has them.
struct LineMetric {
    const char* name;
    const char* help;
    std::function<double(const LineFigures&)> value;
};

// The order of the rows is the order of the output, and a new row becomes a new family with no
// other change. These are figures of a window and not running totals, so they may go down, which
// is why all of them are written as gauges.
const LineMetric kLineMetrics[] = {
    {"uchet_line_packs", "Packs produced in the current shift window.",
     [](const LineFigures& f) { return static_cast<double>(f.packs); }},
    {"uchet_line_volume_litres", "Volume produced in the current shift window, in litres.",
     [](const LineFigures& f) { return f.litres; }},
    {"uchet_line_payable_roubles", "Sum payable for the bottling service in the current shift window, in roubles.",
     [](const LineFigures& f) { return f.payableRoubles; }},
    {"uchet_line_working_seconds", "Working time (minutes with a count) in the current shift window, in seconds.",
     [](const LineFigures& f) { return static_cast<double>(f.workingSeconds); }},
    {"uchet_line_idle_seconds", "Idle time (minutes without a count) in the current shift window, in seconds.",
     [](const LineFigures& f) { return static_cast<double>(f.idleSeconds); }},
    {"uchet_line_lost_profit_roubles", "Profit lost in the idle minutes at the line's nominal output, in roubles.",
     [](const LineFigures& f) { return f.lostProfitRoubles; }},
    {"uchet_line_current_packs_per_hour", "Packs per hour of the latest minute.",
     [](const LineFigures& f) { return static_cast<double>(f.currentPerHour); }},
    {"uchet_line_minimum_packs_per_hour", "Packs per hour of the slowest minute that made anything (0 without one).",
     [](const LineFigures& f) { return static_cast<double>(f.minimumPerHour); }},
    {"uchet_line_maximum_packs_per_hour", "Packs per hour of the fastest minute (0 without one).",
     [](const LineFigures& f) { return static_cast<double>(f.maximumPerHour); }},
    {"uchet_line_average_packs_per_hour", "Average packs per hour over the window's minutes.",
     [](const LineFigures& f) { return f.averagePerHour; }},
};

}  // namespace

std::string MetricsText(const BoardState* state, const std::string& version) {
    std::string out;
    out.reserve(4096);
    if (state) {
        // The daily pause works nothing out and keeps the figures from before it; a failed pass
        // gives only what it reached, so that no old figure passes for a current one.
        const std::vector<LineState>& lines =
            state->latest->status == PassStatus::DailyPause ? state->lines : state->latest->lines;
        for (const LineMetric& metric : kLineMetrics) {
            Head(out, metric.name, "gauge", metric.help);
            for (const LineState& line : lines) {
                if (!line.figures) continue;
                out.append(metric.name).append("{line=");
                AppendLabelValue(out, line.caption);
                out.append("} ");
                AppendValue(out, metric.value(*line.figures));
                out.push_back('\n');
            }
        }
        Head(out, "uchet_line_last_record_timestamp_seconds", "gauge",
             "Unix time of the line's latest record in the current shift window.");
        for (const LineState& line : lines) {
            if (!line.figures || !line.lastRecord) continue;
            out.append("uchet_line_last_record_timestamp_seconds{line=");
            AppendLabelValue(out, line.caption);
            out.append("} ");
            AppendValue(out, UnixSeconds(*line.lastRecord));
            out.push_back('\n');
        }
        const PassResult& pass = *state->latest;
        Head(out, "uchet_pass_success", "gauge", "1 when the last pass succeeded or stopped in the daily pause, else 0.");
        out.append("uchet_pass_success ").append(pass.status == PassStatus::Failed ? "0" : "1").append("\n");
        Head(out, "uchet_pass_duration_seconds", "gauge", "How long the last pass took, in seconds.");
        out.append("uchet_pass_duration_seconds ");
        AppendValue(out, pass.durationSeconds);
        out.push_back('\n');
        Head(out, "uchet_last_pass_timestamp_seconds", "gauge", "Unix time at which the last pass ended.");
        out.append("uchet_last_pass_timestamp_seconds ");
        AppendValue(out, pass.finishedUnixSeconds);
        out.push_back('\n');
        Head(out, "uchet_passes_total", "counter", "Passes run since the start.");
        out.append("uchet_passes_total ");
        AppendInteger(out, static_cast<std::int64_t>(state->passes));
        out.push_back('\n');
        Head(out, "uchet_pass_failures_total", "counter", "Passes that failed since the start.");
        out.append("uchet_pass_failures_total ");
        AppendInteger(out, static_cast<std::int64_t>(state->failures));
        out.push_back('\n');
    }
    Head(out, "uchet_build_info", "gauge", "Always 1; the version of uchet-web in its label.");
    out.append("uchet_build_info{version=");
    AppendLabelValue(out, version);
    out.append("} 1\n");
    return out;
}

}  // namespace web
