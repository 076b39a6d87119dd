#include "web/board_state.h"

#include <algorithm>

#include "core/instant_text.h"
#include "core/json_string.h"
#include "core/minute_of_day.h"
#include "engine/clock_ahead.h"
#include "web/texts.h"

namespace web {
namespace {

const char* statusText(engine::PassStatus status) {
    switch (status) {
        case engine::PassStatus::Ok: return "ok";
        case engine::PassStatus::DailyPause: return "daily_pause";
        case engine::PassStatus::Failed: return "failed";
    }
    return "failed";
}

std::string boardJson(const BoardState& state, int refreshMs) {
    const PassSnapshot& pass = *state.latest;
    std::string out;
    out.reserve(4096);
    out.append("{\"instant\":");
    uchet::appendJsonString(out, uchet::instantText(pass.instant));
    out.append(",\"window\":{\"from\":");
    uchet::appendJsonString(out, pass.fromText);
    out.append(",\"to\":");
    uchet::appendJsonString(out, pass.toText);
    out.append("},\"status\":");
    uchet::appendJsonString(out, statusText(pass.status));
    if (pass.status == engine::PassStatus::Failed) {
        out.append(",\"message\":");
        uchet::appendJsonString(out, pass.message);
    }
    // Without its reference tables a pass still counts packs, but its sums and decalitres are short.
    out.append(",\"reference_tables\":{\"ok\":");
    if (pass.referenceTablesError) {
        out.append("false,\"message\":");
        uchet::appendJsonString(out, *pass.referenceTablesError);
    } else {
        out.append("true");
    }
    out.push_back('}');
    out.append(",\"last_good\":");
    if (state.lastGoodInstant) {
        uchet::appendJsonString(out, uchet::instantText(*state.lastGoodInstant));
    } else {
        out.append("null");
    }
    out.append(",\"refresh_ms\":");
    appendInteger(out, refreshMs);
    out.append(",\"labels\":[");
    for (std::size_t i = 0; i < pass.labels.size(); ++i) {
        if (i) out.push_back(',');
        out.append("{\"name\":");
        uchet::appendJsonString(out, pass.labels[i].first);
        out.append(",\"text\":");
        uchet::appendJsonString(out, pass.labels[i].second);
        out.push_back('}');
    }
    out.append("],\"lines\":[");
    for (std::size_t i = 0; i < state.lines.size(); ++i) {
        const LineState& line = state.lines[i];
        if (i) out.push_back(',');
        out.append("{\"line\":");
        uchet::appendJsonString(out, line.caption);
        out.append(",\"last_record\":");
        if (line.lastRecord) {
            out.append("{\"date\":");
            uchet::appendJsonString(out, recordDateText(line.lastRecord->date));
            out.append(",\"time\":");
            uchet::appendJsonString(out, recordTimeText(line.lastRecord->time));
            out.push_back('}');
        } else {
            out.append("null");
        }
        out.append(",\"stale\":");
        const bool stale = lineNotRead(pass, i) ? i < state.quiet.size() && state.quiet[i].quiet : lineIsQuiet(pass, i);
        out.append(stale ? "true" : "false");
        out.append(",\"clock_ahead_minutes\":");
        if (const auto ahead = clockAheadMinutes(line)) {
            appendInteger(out, *ahead);
        } else {
            out.append("null");
        }
        out.push_back('}');
    }
    out.append("]}");
    return out;
}

}  // namespace

std::optional<std::int64_t> clockAheadMinutes(const LineState& line) {
    if (line.minutesAhead && *line.minutesAhead > engine::kClockAheadMinutes) return line.minutesAhead;
    return std::nullopt;
}

bool lineIsQuiet(const PassSnapshot& pass, std::size_t line) {
    return line < pass.quietness.size() && pass.quietness[line] && pass.quietness[line]->quiet;
}

bool lineNotRead(const PassSnapshot& pass, std::size_t line) {
    return pass.status == engine::PassStatus::Failed && !pass.lines.at(line).figures;
}

std::optional<uchet::LocalDateTime> latestRecord(const BoardState& state, std::size_t line) {
    if (line < state.lines.size() && state.lines[line].figures && state.lines[line].lastRecord)
        return state.lines[line].lastRecord;
    if (line < state.quiet.size() && state.quiet[line].quiet) return state.quiet[line].lastRecord;
    return std::nullopt;
}

std::int64_t absoluteMinute(const uchet::LocalDateTime& instant) {
    return instant.date.dayNumber() * 24 * 60 + uchet::minuteOfDay(instant.time);
}

namespace {

void keepQuietStanding(QuietStanding& standing, const PassSnapshot& pass, std::size_t line) {
    const std::optional<LineQuietness>& judged = pass.quietness[line];
    if (!judged) return;  // outside the window, the pause, a failed pass: nothing new is known
    const std::optional<uchet::LocalDateTime>& record = pass.lines[line].lastRecord;
    if (judged->quiet) {
        const std::int64_t since = absoluteMinute(pass.instant) - judged->minutes;
        // Quiet already (since the last window) and no record in this one: still counted from
        // the last record known. A record in the window is the latest there is.
        if (standing.quiet && !record) {
            standing.sinceMinute = std::min(standing.sinceMinute, since);
        } else {
            standing.sinceMinute = since;
            standing.lastRecord = record;
        }
        standing.quiet = true;
    } else if (record) {
        standing = {};  // its records came again
    }
    // Not quiet yet without a record: a new window's first minutes prove nothing either way.
}

}  // namespace

BoardState standingAtWindowEnd(const PassSnapshot& windowEnd) {
    BoardState state;
    state.lines = windowEnd.lines;
    state.quiet.resize(windowEnd.lines.size());
    if (windowEnd.quietness.size() < windowEnd.lines.size()) return state;
    for (std::size_t i = 0; i < windowEnd.lines.size(); ++i) keepQuietStanding(state.quiet[i], windowEnd, i);
    return state;
}

std::shared_ptr<const BoardState> nextState(const BoardState* previous, PassSnapshot pass, int refreshMs) {
    auto state = std::make_shared<BoardState>();
    if (previous) {
        state->lines = previous->lines;
        state->quiet = previous->quiet;
        state->lastGoodInstant = previous->lastGoodInstant;
        state->passes = previous->passes;
        state->failures = previous->failures;
    }
    state->lines.resize(pass.lines.size());
    state->quiet.resize(pass.lines.size());
    pass.quietness.resize(pass.lines.size());
    for (std::size_t i = 0; i < pass.lines.size(); ++i) {
        keepQuietStanding(state->quiet[i], pass, i);
        LineState& kept = state->lines[i];
        kept.caption = pass.lines[i].caption;
        if (pass.lines[i].figures) {
            kept.figures = pass.lines[i].figures;
            kept.lastRecord = pass.lines[i].lastRecord;
            kept.minutesAhead = pass.lines[i].minutesAhead;
        }
    }
    ++state->passes;
    if (pass.status == engine::PassStatus::Failed) {
        ++state->failures;
    } else {
        state->lastGoodInstant = pass.instant;
    }
    state->latest = std::make_shared<const PassSnapshot>(std::move(pass));
    state->boardJson = boardJson(*state, refreshMs);
    return state;
}

}  // namespace web
