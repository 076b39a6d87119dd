#pragma once

// What one pass left for the web service to show: the labels it wrote, its status, and the
// exact figures behind the texts in base units. Built on the pass thread from the engine's
// PassResult, then shared read-only.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/calendar.h"
#include "engine/pass_result.h"
#include "stats/figures.h"
#include "stats/line_figures.h"

namespace web {

// A line's figures for the shift window in base units, exactly as the texts were made from: each
// figure's value in its series' unit (stats::FigureSpec::metricUnit), in Figure's order.
struct BaseUnitFigures {
    std::array<double, stats::kFigureCount> values{};

    double& operator[](stats::Figure figure) { return values[static_cast<std::size_t>(figure)]; }
    double operator[](stats::Figure figure) const { return values[static_cast<std::size_t>(figure)]; }
};

struct LineState {
    std::string caption;                             // «ПЭТ-12», «Линия 1»
    std::optional<BaseUnitFigures> figures;          // nullopt when this pass did not reach the line
    std::optional<uchet::LocalDateTime> lastRecord;  // the line's latest record in the window
    // Whole minutes from the pass's minute to the latest record's (positive: dated after the
    // pass, engine::MinutesAhead); none without a record whose TIME reads as a time.
    std::optional<std::int64_t> minutesAhead;
    // The line's latest record its table holds now, in the window or after it (a logger running
    // again once the window is over): engine::latestRecord.
    std::optional<uchet::LocalDateTime> latestRecord;
};

// A line's standing by the engine's quiet-line rule, inside the window after a pass that
// showed it.
struct LineQuietness {
    bool quiet = false;
    std::int64_t minutes = 0;  // whole minutes since its latest record (or since the window opened)
};

using Labels = std::vector<std::pair<std::string, std::string>>;  // name, text; in write order

struct PassSnapshot {
    uchet::LocalDateTime instant;  // the pass's clock at its start
    std::string fromText, toText;  // the window texts the pass was given
    Labels labels;
    engine::PassStatus status = engine::PassStatus::Ok;
    std::string message;  // when Failed
    std::vector<LineState> lines;
    // The engine's quiet-line judgement: whether the pass's minute lies in the window (never in
    // the daily pause) and, per line, its standing. None when the window texts are not of the
    // form HH:MM, for which the board makes no judgement.
    std::optional<bool> windowOpen;
    std::vector<std::optional<LineQuietness>> quietness;  // per line, as `lines`
    std::optional<std::size_t> failedLine;                // Failed in a line's block: that line
    // While Volum.dbf and Tarif.DBF are not loaded (the engine loads them again before each
    // pass until they are): the last loading's message. Sums and decalitres are incomplete then.
    std::optional<std::string> referenceTablesError;
    double durationSeconds = 0;
    double finishedUnixSeconds = 0;
};

// A line's figures in base units: litres, roubles, seconds, packs per hour (0 for a rate without
// its minute or records).
BaseUnitFigures inBaseUnits(const stats::LineFigures& figures);

// The one of `figures` that is `figure`'s value, as its series gives it.
double baseUnitValue(const BaseUnitFigures& figures, stats::Figure figure);

// The snapshot of the engine's pass over the window texts `fromText`, `toText`, with the labels
// it wrote; the message as pages show it. The timings are the caller's to fill in.
PassSnapshot snapshotOf(const engine::PassResult& pass, const std::string& fromText, const std::string& toText,
                        Labels labels);

}  // namespace web
