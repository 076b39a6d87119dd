#include "core/journal.h"

#include <charconv>

#include "core/journal_prefix.h"
#include "core/shown_text.h"

namespace uchet {
namespace {

// The width is a minimum: 5 at width 2 gives "05", while 12345 at width 4 stays whole. A negative
// value gets no zeros.
void appendPadded(std::string& out, int value, int width) {
    char digits[12];
    const auto [end, error] = std::to_chars(digits, digits + sizeof digits, value);
    const auto length = static_cast<int>(end - digits);
    if (error != std::errc{}) return;
    if (value >= 0) out.append(static_cast<std::size_t>(width > length ? width - length : 0), '0');
    out.append(digits, end);
}

}  // namespace

std::string journalDate(const CalendarDate& date) {
    std::string text;
    appendPadded(text, date.year, 4);
    text += '-';
    appendPadded(text, date.month, 2);
    text += '-';
    appendPadded(text, date.day, 2);
    return text;
}

std::string journalTime(const LocalDateTime& at) {
    std::string text = journalDate(at.date);
    text += ' ';
    appendPadded(text, at.time.hour, 2);
    text += ':';
    appendPadded(text, at.time.minute, 2);
    text += ':';
    appendPadded(text, at.time.second, 2);
    return text;
}

std::string journalLine(std::string_view program, const LocalDateTime& at, const JournalEntry& entry) {
    std::string line = journalPrefix(entry.priority);
    line += program;
    line += ": ";
    line += journalTime(at);
    line += ' ';
    line += oneLineText(entry.message);
    line += '\n';
    return line;
}

std::string oneLineText(std::string_view message) {
    std::string text;
    bool lineStart = true;
    for (char c : shownText(message, LineBreaks::Kept)) {
        if (c == '\n') {
            if (!lineStart) text += " / ";
            lineStart = true;
            continue;
        }
        text += c;
        lineStart = false;
    }
    if (text.ends_with(" / ")) text.resize(text.size() - 3);
    return text;
}

}  // namespace uchet
