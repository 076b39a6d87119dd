#include <gtest/gtest.h>

#include "core/conversion_error.h"
#include "core/formats.h"

using uchet::CalendarDate;
using uchet::TimeOfDay;

namespace {
const uchet::Formats& f = uchet::boardFormats();
}

TEST(Formats, WritesDatesAndLongTimes) {
    EXPECT_EQ(f.dateText({2026, 12, 22}), "22.12.2026");
    EXPECT_EQ(f.dateText({1900, 1, 1}), "01.01.1900");
    // Milliseconds are dropped, not rounded: 4 s 999 ms still shows as :04. The hour stays
    // unpadded.
    EXPECT_EQ(f.longTimeText({9, 5, 4, 999}), "9:05:04");
    EXPECT_EQ(f.longTimeText({0, 0, 0, 0}), "0:00:00");
    EXPECT_EQ(f.longTimeText({19, 5, 33, 0}), "19:05:33");
}

TEST(Formats, ReadsDates) {
    struct Case {
        const char* text;
        std::optional<CalendarDate> date;
    };
    const Case cases[] = {
        {"01.01.1900", CalendarDate{1900, 1, 1}},
        {"1.1.1900", CalendarDate{1900, 1, 1}},
        {" 29.02.2024 ", CalendarDate{2024, 2, 29}},
        {"29.02.2023", std::nullopt},
        {"31.04.2026", std::nullopt},
        {"01/01/1900", std::nullopt},
        {"01.01.26", std::nullopt},
        {"", std::nullopt},
        {"01.01.1900x", std::nullopt},
        {"00.01.1900", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(f.readDate(c.text), c.date) << c.text;
    EXPECT_THROW(f.toDate("xx"), uchet::ConversionError);
    try {
        f.toDate("32.01.2026");
    } catch (const uchet::ConversionError& e) {
        EXPECT_STREQ(e.what(), "'32.01.2026' is not a valid date");
    }
}

TEST(Formats, ReadsTimes) {
    struct Case {
        const char* text;
        std::optional<TimeOfDay> time;
    };
    const Case cases[] = {
        {"08:00", TimeOfDay{8, 0, 0, 0}},
        {"8:00", TimeOfDay{8, 0, 0, 0}},
        {"7:30:00", TimeOfDay{7, 30, 0, 0}},
        {"23:59:59", TimeOfDay{23, 59, 59, 0}},
        {"24:00", std::nullopt},
        {"12:60", std::nullopt},
        {"abcde", std::nullopt},
        {"", std::nullopt},
        {"12:5", std::nullopt},
        {"12", std::nullopt},
        {"1:00:", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(f.readTime(c.text), c.time) << c.text;
    try {
        f.toTime("ab:cd");
        FAIL();
    } catch (const uchet::ConversionError& e) {
        EXPECT_STREQ(e.what(), "'ab:cd' is not a valid time");
    }
}

TEST(Calendar, DayNumbersRoundTripAcrossYearsAndLeapDays) {
    for (const CalendarDate d : {CalendarDate{1900, 1, 1}, CalendarDate{2024, 2, 29}, CalendarDate{2026, 12, 31}}) {
        EXPECT_EQ(CalendarDate::fromDayNumber(d.dayNumber()), d);
    }
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    EXPECT_EQ((CalendarDate{2027, 1, 1}.addDays(-1)), (CalendarDate{2026, 12, 31}));
    EXPECT_EQ((CalendarDate{2024, 3, 1}.addDays(-1)), (CalendarDate{2024, 2, 29}));
    // Fixes the origin of the count: 1969 years of 365 days plus 477 leap days make 719162, so 1
    // January of year 1 is day 0.
    EXPECT_EQ((CalendarDate{1970, 1, 1}.dayNumber()), 719162);
}
