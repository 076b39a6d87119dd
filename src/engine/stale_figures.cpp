#include "engine/stale_figures.h"

#include "core/formats.h"
#include "stats/bottling_lines.h"
#include "stats/hour_minute_text.h"

namespace engine {
namespace {

// As the board's clock shows the time ("9:05").
std::string clockText(const uchet::TimeOfDay& time) {
    return stats::HourMinuteText(uchet::boardFormats().longTimeText(time));
}

// With the date before it when that was another day than `today`, since a time alone would
// read as today's.
std::string whenText(const uchet::LocalDateTime& at, const uchet::CalendarDate& today) {
    return at.date == today ? clockText(at.time) : uchet::boardFormats().dateText(at.date) + " " + clockText(at.time);
}

}  // namespace

std::vector<std::string> StaleFigures::afterPass(const PassResult& result, const QuietLines& quiet,
                                                 const ClockAheadLines& clockAhead) {
    const bool failed = !result.ok() || (result.reload && !result.reload->ok);
    if (failed) {
        failing_ = true;
    } else if (result.status == PassStatus::Ok) {
        failing_ = false;
        lastGood_ = result.instant;
    }

    std::vector<std::string> texts;
    if (failing_) {
        std::string text = "Нет связи с данными";
        // Without any good pass since the start, the start is the last moment known.
        if (lastGood_)
            text += " с " + whenText(*lastGood_, result.instant.date);
        else if (started_)
            text += " с запуска в " + whenText(*started_, result.instant.date);
        texts.push_back(std::move(text));
    }
    // A failing pass hides no line's notice: a line it read is judged from what it read, one it
    // did not reach stays as last judged.
    for (std::size_t i = 0; i < stats::lineSpecs().size(); ++i) {
        if (quiet.quiet(i)) {
            texts.push_back(std::string(stats::lineSpecs()[i].LineCaption) + ": нет данных с " +
                            clockText(quiet.quietSince(i)));
        } else if (const auto minutes = clockAhead.minutesAhead(i); minutes) {
            texts.push_back(clockAheadNotice(i, *minutes));
        }
    }
    return texts;
}

}  // namespace engine
