#include "web/pass_snapshot.h"

#include "core/minute_of_day.h"
#include "core/shown_text.h"
#include "engine/clock_ahead.h"
#include "engine/latest_record.h"
#include "engine/quiet_lines.h"
#include "stats/bottling_lines.h"

namespace web {
namespace {

// The minute a record's TIME stands for, as the quiet judgement reads it; nullopt for a text
// that is not a time of day.
std::optional<uchet::TimeOfDay> recordTime(const std::string& text) {
    const int minute = uchet::recordMinuteOfDay(text);
    if (minute < 0) return std::nullopt;
    return uchet::TimeOfDay{minute / 60, minute % 60, 0, 0};
}

std::optional<uchet::LocalDateTime> recordInstant(const std::optional<stats::LastRecord>& record) {
    if (!record) return std::nullopt;
    const auto time = recordTime(record->timeText);
    if (!time) return std::nullopt;
    return uchet::LocalDateTime{record->date, *time};
}

}  // namespace

// Each figure taken from the totals as its descriptor says, then scaled to its series' unit: a
// whole count or duration in 64 bits before the scale (minutes past 2^31 / 60 stay exact).
BaseUnitFigures inBaseUnits(const stats::LineFigures& figures) {
    BaseUnitFigures converted;
    for (const stats::FigureSpec& described : stats::figureSpecs()) {
        double value = 0;
        if (described.whole)
            value = static_cast<double>(std::int64_t{figures.totals.*described.whole});
        else if (described.amount)
            value = figures.totals.*described.amount;
        else
            value = static_cast<double>(stats::derivedRate(figures.derived, described.figure).value_or(0));
        converted[described.figure] = value * described.metricScale;
    }
    return converted;
}

double baseUnitValue(const BaseUnitFigures& figures, stats::Figure figure) { return figures[figure]; }

PassSnapshot snapshotOf(const engine::PassResult& pass, const std::string& fromText, const std::string& toText,
                        Labels labels) {
    PassSnapshot snapshot;
    snapshot.fromText = fromText;
    snapshot.toText = toText;
    snapshot.labels = std::move(labels);
    snapshot.instant = pass.instant;
    snapshot.status = pass.status;
    snapshot.message = uchet::shownText(pass.message, uchet::LineBreaks::Kept);  // shown on pages and /healthz
    const auto& lines = stats::lineSpecs();
    for (std::size_t i = 0; i < lines.size(); ++i) {
        LineState line{std::string(lines[i].LineCaption), std::nullopt, std::nullopt, engine::minutesAhead(pass, i),
                       std::nullopt};
        if (const auto& figures = pass.lines[i]) {
            line.figures = inBaseUnits(*figures);
            line.lastRecord = recordInstant(figures->last);
            line.latestRecord = recordInstant(engine::latestRecord(pass, i));
        }
        snapshot.lines.push_back(std::move(line));
    }
    snapshot.failedLine = pass.failedLine;
    snapshot.quietness.resize(lines.size());
    if (const auto judgement = engine::judgeQuiet(pass, fromText, toText)) {
        snapshot.windowOpen = judgement->windowOpen;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            if (const auto& line = judgement->lines[i])
                snapshot.quietness[i] = LineQuietness{line->quiet, line->minutes};
        }
    }
    return snapshot;
}

}  // namespace web
