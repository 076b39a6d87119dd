#pragma once

#include <compare>
#include <cstdint>

namespace uchet {

// A day of the proleptic Gregorian calendar.
struct CalendarDate {
    int year = 1900;
    int month = 1;
    int day = 1;

    friend auto operator<=>(const CalendarDate&, const CalendarDate&) = default;

    static bool isValid(int year, int month, int day);
    static int daysInMonth(int year, int month);

    // Days since 0001-01-01 (day 0); lets dates be shifted and compared as numbers.
    std::int64_t dayNumber() const;
    static CalendarDate fromDayNumber(std::int64_t dayNumber);
    CalendarDate addDays(std::int64_t days) const { return fromDayNumber(dayNumber() + days); }
};

struct TimeOfDay {
    int hour = 0;
    int minute = 0;
    int second = 0;
    int millisecond = 0;

    friend auto operator<=>(const TimeOfDay&, const TimeOfDay&) = default;

    static bool isValid(int hour, int minute, int second, int millisecond);
};

struct LocalDateTime {
    CalendarDate date;
    TimeOfDay time;

    friend auto operator<=>(const LocalDateTime&, const LocalDateTime&) = default;
};

}  // namespace uchet
