#include "web/board_state.h"

#include "core/instant_text.h"
#include "core/json_string.h"
#include "web/texts.h"

namespace web {
namespace {

const char* StatusText(engine::PassStatus status) {
    switch (status) {
    case engine::PassStatus::Ok: return "ok";
    case engine::PassStatus::DailyPause: return "daily_pause";
    case engine::PassStatus::Failed: return "failed";
    }
    return "failed";
}

std::string BoardJson(const BoardState& state, int refreshMs) {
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
    uchet::appendJsonString(out, StatusText(pass.status));
    if (pass.status == engine::PassStatus::Failed) {
        out.append(",\"message\":");
        uchet::appendJsonString(out, pass.message);
    }
    out.append(",\"last_good\":");
    if (state.lastGoodInstant) {
        uchet::appendJsonString(out, uchet::instantText(*state.lastGoodInstant));
    } else {
        out.append("null");
    }
    out.append(",\"refresh_ms\":");
    AppendInteger(out, refreshMs);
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
            uchet::appendJsonString(out, RecordDateText(line.lastRecord->date));
            out.append(",\"time\":");
            uchet::appendJsonString(out, RecordTimeText(line.lastRecord->time));
            out.push_back('}');
        } else {
            out.append("null");
        }
        out.append(",\"stale\":");
        out.append(LineIsQuiet(pass, i) ? "true" : "false");
        out.push_back('}');
    }
    out.append("]}");
    return out;
}

}  // namespace

bool LineIsQuiet(const PassSnapshot& pass, std::size_t line) {
    return line < pass.quietness.size() && pass.quietness[line] && pass.quietness[line]->quiet;
}

std::shared_ptr<const BoardState> NextState(const BoardState* previous, PassSnapshot pass, int refreshMs) {
    auto state = std::make_shared<BoardState>();
    if (previous) {
        state->lines = previous->lines;
        state->lastGoodInstant = previous->lastGoodInstant;
        state->passes = previous->passes;
        state->failures = previous->failures;
    }
    state->lines.resize(pass.lines.size());
    for (std::size_t i = 0; i < pass.lines.size(); ++i) {
        LineState& kept = state->lines[i];
        kept.caption = pass.lines[i].caption;
        if (pass.lines[i].figures) {
            kept.figures = pass.lines[i].figures;
            kept.lastRecord = pass.lines[i].lastRecord;
        }
    }
    ++state->passes;
    if (pass.status == engine::PassStatus::Failed) {
        ++state->failures;
    } else {
        state->lastGoodInstant = pass.instant;
    }
    state->latest = std::make_shared<const PassSnapshot>(std::move(pass));
    state->boardJson = BoardJson(*state, refreshMs);
    return state;
}

}  // namespace web
