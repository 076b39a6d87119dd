#include "engine/quiet_lines.h"

#include <cstdint>
#include <optional>
#include <string>

#include "stats/bottling_lines.h"

namespace engine {
namespace {

constexpr std::int64_t kMinutesPerDay = 24 * 60;

// "HH:MM" exactly, as the logger writes TIME and the dialog's texts are meant to be.
std::optional<int> minuteOfDay(std::string_view text) {
    const auto digit = [&](std::size_t i) { return text[i] >= '0' && text[i] <= '9'; };
    if (text.size() != 5 || text[2] != ':' || !digit(0) || !digit(1) || !digit(3) || !digit(4)) return std::nullopt;
    const int hour = (text[0] - '0') * 10 + (text[1] - '0');
    const int minute = (text[3] - '0') * 10 + (text[4] - '0');
    if (hour > 23 || minute > 59) return std::nullopt;
    return hour * 60 + minute;
}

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
    const std::optional<int> from = minuteOfDay(fromText);
    const std::optional<int> to = minuteOfDay(toText);
    if (result.status != PassStatus::Ok || !from || !to) return entries;

    const int now = result.instant.time.hour * 60 + result.instant.time.minute;
    const bool overnight = *from > *to;
    const bool inside = overnight ? (now >= *from || now <= *to) : (now >= *from && now <= *to);
    if (!inside) return entries;
    const uchet::CalendarDate startDay = overnight && now < *from ? result.instant.date.addDays(-1) : result.instant.date;
    const std::int64_t windowStart = absoluteMinute(startDay, *from);
    const std::int64_t nowMinute = absoluteMinute(result.instant.date, now);

    for (std::size_t i = 0; i < quiet_.size(); ++i) {
        const std::optional<stats::LineFigures>& line = result.lines[i];
        if (!line) continue;
        // Without a record in the window, the minute before it is the last one known.
        std::int64_t last = windowStart - 1;
        std::optional<int> lastTime;
        if (line->Last) {
            lastTime = minuteOfDay(line->Last->TimeText);
            if (!lastTime) continue;
            last = absoluteMinute(line->Last->Date, *lastTime);
        }
        const bool quietNow = nowMinute - last > kQuietMinutes;
        const std::string name(stats::LineSpecs()[i].LineCaption);
        if (quietNow && !quiet_[i]) {
            std::string message = name + ": no record for " + std::to_string(nowMinute - last) + " minutes, ";
            message += lastTime ? "the last at " + hourMinuteText(*lastTime) + " on " + uchet::journalDate(line->Last->Date)
                                : "none since the shift window began at " + hourMinuteText(*from);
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
            const int since = lastTime.value_or(*from);
            since_[i] = uchet::TimeOfDay{since / 60, since % 60, 0, 0};
        }
    }
    return entries;
}

}  // namespace engine
