#pragma once

// Lines for the system journal on standard error: under systemd a "<N>" prefix sets the
// line's priority (POSIX builds; Windows' lines have none), elsewhere it is plain text an IT
// person can grep. The time is the local
// time the board's clock gave, written without the locale.

#include <string>
#include <string_view>

#include "core/calendar.h"

namespace uchet {

enum class Priority { Error = 3, Warning = 4, Info = 6 };

struct JournalEntry {
    Priority priority;
    std::string message;

    friend bool operator==(const JournalEntry&, const JournalEntry&) = default;
};

// "2026-12-22" and "2026-12-22 14:05:00", as the journal lines write them.
std::string journalDate(const CalendarDate& date);
std::string journalTime(const LocalDateTime& at);

// "<3>uchet: 2026-12-22 14:05:00 TableUchet: Field 'COUNT' not found": one line, newline
// included; the line breaks of a several-line message become " / ".
std::string journalLine(std::string_view program, const LocalDateTime& at, const JournalEntry& entry);

// A message as journalLine writes it: shown text on one line, its line breaks as " / ".
std::string oneLineText(std::string_view message);

}  // namespace uchet
