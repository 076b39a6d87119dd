#include "engine/quiet_lines.h"

#include "core/minute_of_day.h"
#include "stats/bottling_lines.h"

namespace engine {
namespace {

constexpr std::int64_t kMinutesPerDay = 24 * 60;

// Minutes counted across days: from 23:58 to 00:03 the next day is 5.
std::int64_t absoluteMinute(const uchet::CalendarDate& date, int minuteOfDay) {
    return date.dayNumber() * kMinutesPerDay + minuteOfDay;
}

}  // namespace

std::optional<QuietJudgement> judgeQuiet(const PassResult& result, std::string_view fromText, std::string_view toText) {
    const int from = uchet::minuteOfDay(fromText), to = uchet::minuteOfDay(toText);
    if (from < 0 || to < 0) return std::nullopt;

    QuietJudgement judgement;
    if (result.status == PassStatus::DailyPause) return judgement;
    const int now = uchet::minuteOfDay(result.instant.time);
    const bool overnight = from > to;
    judgement.windowOpen = overnight ? (now >= from || now <= to) : (now >= from && now <= to);
    if (!judgement.windowOpen) return judgement;

    const uchet::CalendarDate startDay =
        overnight && now < from ? result.instant.date.addDays(-1) : result.instant.date;
    const std::int64_t windowStart = absoluteMinute(startDay, from);
    const std::int64_t nowMinute = absoluteMinute(result.instant.date, now);
    // A failed pass is judged on the lines it read before the failure: a dead logger is no less
    // dead for the other line's table failing. A line it never reached is not judged at all.
    for (std::size_t i = 0; i < judgement.lines.size(); ++i) {
        const std::optional<stats::LineFigures>& line = result.lines[i];
        if (!line) continue;
        LineQuiet standing;
        std::int64_t last = windowStart - 1;
        if (line->last) {
            // Every TIME the pass takes is a minute here, as written or not ("8:00", "20:30:00").
            const int lastTime = uchet::recordMinuteOfDay(line->last->timeText);
            if (lastTime < 0) continue;
            last = absoluteMinute(line->last->date, lastTime);
            standing.lastTime = line->last->timeText;
        }
        standing.minutes = nowMinute - last;
        standing.quiet = standing.minutes > kQuietMinutes;
        judgement.lines[i] = std::move(standing);
    }
    return judgement;
}

std::vector<uchet::JournalEntry> QuietLines::afterPass(const PassResult& result, std::string_view fromText,
                                                       std::string_view toText) {
    std::vector<uchet::JournalEntry> entries;
    const std::optional<QuietJudgement> judgement = judgeQuiet(result, fromText, toText);
    if (!judgement) return entries;
    for (std::size_t i = 0; i < quiet_.size(); ++i) {
        const std::optional<LineQuiet>& line = judgement->lines[i];
        if (!line) continue;
        const std::string name(stats::lineSpecs()[i].LineCaption);
        if (line->quiet && !quiet_[i]) {
            std::string message = name + ": no record for " + std::to_string(line->minutes) + " minutes, ";
            message += line->lastTime
                           ? "the last at " + *line->lastTime + " on " + uchet::journalDate(result.lines[i]->last->date)
                           : "none since the shift window began at " + std::string(fromText);
            message += "; is the logger running?";
            entries.push_back({uchet::Priority::Warning, std::move(message)});
            quiet_[i] = true;
        } else if (!line->quiet && quiet_[i] && line->lastTime) {
            // A new window without records yet is no sign of the logger coming back.
            entries.push_back({uchet::Priority::Info, name + ": records again, the last at " + *line->lastTime +
                                                          " on " + uchet::journalDate(result.lines[i]->last->date)});
            quiet_[i] = false;
        }
        if (quiet_[i]) {
            // JudgeQuiet judged only records whose TIME reads as a time, in windows of the form HH:MM.
            const int since = line->lastTime ? uchet::recordMinuteOfDay(*line->lastTime) : uchet::minuteOfDay(fromText);
            since_[i] = uchet::TimeOfDay{since / 60, since % 60, 0, 0};
        }
    }
    return entries;
}

}  // namespace engine
