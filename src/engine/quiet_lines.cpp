#include "engine/quiet_lines.h"

#include <cstdint>
#include <optional>
#include <string>

#include "core/minute_of_day.h"
#include "stats/bottling_lines.h"

namespace engine {
namespace {

constexpr std::int64_t kMinutesPerDay = 24 * 60;

std::int64_t absoluteMinute(const uchet::CalendarDate& date, int minuteOfDay) {
    return date.dayNumber() * kMinutesPerDay + minuteOfDay;
}

std::string hourMinuteText(int minuteOfDay) {
    std::string text(5, '0');
    text[0] = static_cast<char>('0' + minuteOfDay / 600);
    text[1] = static_cast<char>('0' + minuteOfDay / 60 % 10);
    text[2] = ':';
    text[3] = static_cast<char>('0' + minuteOfDay % 60 / 10);
    text[4] = static_cast<char>('0' + minuteOfDay % 10);
    return text;
}

}  // namespace

std::vector<uchet::JournalEntry> QuietLines::afterPass(const PassResult& result, std::string_view fromText,
                                                       std::string_view toText) {
    std::vector<uchet::JournalEntry> entries;
    const int from = uchet::minuteOfDay(fromText), to = uchet::minuteOfDay(toText);
    if (result.status != PassStatus::Ok || from < 0 || to < 0) return entries;

    const int now = result.instant.time.hour * 60 + result.instant.time.minute;
    const bool overnight = from > to;
    const bool inside = overnight ? (now >= from || now <= to) : (now >= from && now <= to);
    if (!inside) return entries;
    const uchet::CalendarDate startDay = overnight && now < from ? result.instant.date.addDays(-1) : result.instant.date;
    const std::int64_t windowStart = absoluteMinute(startDay, from);
    const std::int64_t nowMinute = absoluteMinute(result.instant.date, now);

    for (std::size_t i = 0; i < quiet_.size(); ++i) {
        const std::optional<stats::LineFigures>& line = result.lines[i];
        if (!line) continue;
        // Without a record in the window, the minute before it is the last one known.
        std::int64_t last = windowStart - 1;
        std::optional<int> lastTime;
        if (line->Last) {
            const int minute = uchet::minuteOfDay(line->Last->TimeText);
            if (minute < 0) continue;
            lastTime = minute;
            last = absoluteMinute(line->Last->Date, *lastTime);
        }
        const bool quietNow = nowMinute - last > kQuietMinutes;
        const std::string name(stats::LineSpecs()[i].LineCaption);
        if (quietNow && !quiet_[i]) {
            std::string message = name + ": no record for " + std::to_string(nowMinute - last) + " minutes, ";
            message += lastTime ? "the last at " + hourMinuteText(*lastTime) + " on " + uchet::journalDate(line->Last->Date)
                                : "none since the shift window began at " + hourMinuteText(from);
            message += "; is the logger running?";
            entries.push_back({uchet::Priority::Warning, std::move(message)});
            quiet_[i] = true;
        } else if (!quietNow && quiet_[i] && lastTime) {
            // A new window without records yet is no sign of the logger coming back.
            entries.push_back({uchet::Priority::Info, name + ": records again, the last at " + hourMinuteText(*lastTime) +
                                                          " on " + uchet::journalDate(line->Last->Date)});
            quiet_[i] = false;
        }
        if (quiet_[i]) {
            const int since = lastTime.value_or(from);
            since_[i] = uchet::TimeOfDay{since / 60, since % 60, 0, 0};
        }
    }
    return entries;
}

}  // namespace engine
