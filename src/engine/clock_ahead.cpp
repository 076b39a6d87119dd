#include "engine/clock_ahead.h"

#include "core/formats.h"
#include "core/minute_of_day.h"
#include "stats/bottling_lines.h"

namespace engine {
namespace {

constexpr std::int64_t kMinutesPerDay = 24 * 60;

using uchet::minuteText;  // "14:05"

std::string lineName(std::size_t line) { return std::string(stats::lineSpecs()[line].LineCaption); }

}  // namespace

std::optional<std::int64_t> minutesAhead(const PassResult& result, std::size_t line) {
    const std::optional<stats::LineFigures>& figures = result.lines.at(line);
    if (!figures || !figures->last) return std::nullopt;
    const int recordMinute = uchet::recordMinuteOfDay(figures->last->timeText);
    if (recordMinute < 0) return std::nullopt;
    const std::int64_t record = figures->last->date.dayNumber() * kMinutesPerDay + recordMinute;
    const std::int64_t pass =
        result.instant.date.dayNumber() * kMinutesPerDay + uchet::minuteOfDay(result.instant.time);
    return record - pass;
}

std::vector<uchet::JournalEntry> ClockAheadLines::afterPass(const PassResult& result) {
    std::vector<uchet::JournalEntry> entries;
    for (std::size_t i = 0; i < ahead_.size(); ++i) {
        const std::optional<std::int64_t> minutes = engine::minutesAhead(result, i);
        if (!minutes) continue;
        const bool ahead = *minutes > kClockAheadMinutes;
        const stats::LastRecord& last = *result.lines[i]->last;
        const std::string record =
            uchet::boardFormats().dateText(last.date) + " " + minuteText(uchet::recordMinuteOfDay(last.timeText));
        if (ahead && !ahead_[i]) {
            entries.push_back({uchet::Priority::Warning, lineName(i) + ": the latest record (" + record +
                                                             ") is dated after the board's clock (" +
                                                             minuteText(uchet::minuteOfDay(result.instant.time)) +
                                                             "); is the logger PC's clock right?"});
        } else if (!ahead && ahead_[i]) {
            entries.push_back({uchet::Priority::Info, lineName(i) + ": the latest record (" + record +
                                                          ") is no longer dated after the board's clock"});
        }
        ahead_[i] = ahead ? minutes : std::nullopt;
    }
    return entries;
}

std::string clockAheadNotice(std::size_t line, std::int64_t minutes) {
    return lineName(line) + ": часы регистратора впереди на " + std::to_string(minutes) + " мин";
}

}  // namespace engine
