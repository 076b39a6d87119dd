#include <gtest/gtest.h>

#include "core/conversion_error.h"
#include "stats/record_in_window.h"
#include "stats/shift_window.h"
#include "pass_support.h"

using namespace stats;
using stats_test::at;
using stats_test::ScriptedClock;

namespace {

enum class Part { SameDay, Morning, Evening };

Part partOf(const ShiftWindow& w) {
    EXPECT_EQ(w.MorningPart || w.EveningPart, w.Overnight);
    EXPECT_FALSE(w.MorningPart && w.EveningPart);
    return !w.Overnight ? Part::SameDay : w.MorningPart ? Part::Morning : Part::Evening;
}

ShiftWindow window(const char* from, const char* to, uchet::LocalDateTime now) {
    ScriptedClock clock({now});
    return deriveShiftWindow(from, to, clock);
}

}  // namespace

TEST(ShiftWindow, OvernightIsATextTestAndThePartATimeTest) {
    struct Case {
        const char* from;
        const char* to;
        uchet::LocalDateTime now;
        Part part;
    };
    const Case cases[] = {
        {"08:00", "20:30", at(2011, 6, 15, 12, 0), Part::SameDay},
        {"08:00", "08:00", at(2011, 6, 15, 12, 0), Part::SameDay},
        {"", "20:30", at(2011, 6, 15, 12, 0), Part::SameDay},
        {"", "", at(2011, 6, 15, 12, 0), Part::SameDay},
        {"xx", "zz", at(2011, 6, 15, 12, 0), Part::SameDay},  // never converted
        {"20:30", "08:00", at(2011, 6, 15, 20, 29, 59, 999), Part::Morning},
        {"20:30", "08:00", at(2011, 6, 15, 20, 30, 0, 0), Part::Evening},
        {"20:30", "08:00", at(2011, 6, 15, 0, 0), Part::Morning},
        {"8:00", "20:30", at(2011, 6, 15, 7, 59, 59, 999), Part::Morning},  // "8" sorts after "2"
        {"8:00", "20:30", at(2011, 6, 15, 8, 0), Part::Evening},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(partOf(window(c.from, c.to, c.now)), c.part) << c.from << " " << c.to;
    }
}

TEST(ShiftWindow, ReadsTheClockOnlyForAnOvernightWindow) {
    ScriptedClock clock({at(2011, 6, 15, 12, 0)});
    deriveShiftWindow("08:00", "20:30", clock);
    EXPECT_EQ(clock.readings(), 0u);
    deriveShiftWindow("20:00", "08:00", clock);
    EXPECT_EQ(clock.readings(), 1u);
}

TEST(ShiftWindow, AnOvernightFromThatIsNoTimeFails) {
    // Letters and bytes above 0x7F sort after digits.
    for (const char* from : {"ab", "\xD0\x90"}) {
        ScriptedClock clock({at(2011, 6, 15, 12, 0)});
        try {
            deriveShiftWindow(from, "08:00", clock);
            FAIL() << from;
        } catch (const uchet::ConversionError& e) {
            EXPECT_EQ(e.what(), "'" + std::string(from) + "' is not a valid time");
        }
    }
}

TEST(ShiftWindow, DateRangeRunsFromTodayDownToYesterdayOnlyInTheMorningPart) {
    const auto sameDay = window("08:00", "20:30", at(2011, 6, 15, 12, 0));
    const auto morning = window("20:00", "08:00", at(2011, 6, 15, 6, 0));
    const auto evening = window("20:00", "08:00", at(2011, 6, 15, 21, 0));
    for (const auto& [window, end] :
         {std::pair{sameDay, "15.06.2011"}, std::pair{evening, "15.06.2011"}, std::pair{morning, "14.06.2011"}}) {
        const DateRange range = lineDateRange(window, "15.06.2011", "14.06.2011");
        EXPECT_EQ(range.start, "15.06.2011");
        EXPECT_EQ(range.end, end);
    }
}

TEST(RecordInWindow, CasesAndByteOrderTraps) {
    const auto noon = at(2011, 6, 15, 12, 0);
    const auto sameDay = window("08:00", "20:30", noon);
    const auto exact = window("08:00", "08:00", noon);
    const auto openFrom = window("", "20:30", noon);
    const auto empty = window("", "", noon);
    const auto morning = window("20:00", "08:00", at(2011, 6, 15, 6, 0));
    const auto evening = window("20:00", "08:00", at(2011, 6, 15, 21, 0));
    const char* today = "15.06.2011";
    const char* yesterday = "14.06.2011";
    struct Case {
        const ShiftWindow* window;
        const char* date;
        const char* time;
        bool in;
    };
    const Case cases[] = {
        {&sameDay, today, "08:00", true},
        {&sameDay, today, "20:30", true},
        {&sameDay, today, "07:59", false},
        {&sameDay, today, "20:31", false},
        {&sameDay, today, "20:30:00", false},
        {&sameDay, today, "08:00:00", true},
        {&sameDay, today, "8:00", false},
        {&sameDay, today, "", false},
        {&sameDay, "", "12:00", true},  // no date test in a same-day window
        {&exact, today, "08:00", true},
        {&exact, today, "08:01", false},
        {&openFrom, today, "", true},
        {&openFrom, today, "20:30", true},
        {&openFrom, today, "20:31", false},
        {&empty, today, "", true},
        {&empty, today, "00:00", false},
        {&morning, yesterday, "20:00", true},
        {&morning, yesterday, "19:59", false},
        {&morning, yesterday, "07:00", false},
        {&morning, today, "08:00", true},
        {&morning, today, "08:01", false},
        {&morning, today, "21:00", false},
        {&morning, "", "21:00", false},
        {&morning, "13.06.2011", "21:00", false},
        {&evening, today, "20:00", true},
        {&evening, today, "19:59", false},
        {&evening, "", "21:00", true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RecordInWindow(*c.window, today, yesterday, c.date, c.time), c.in)
            << c.window->fromText << "-" << c.window->toText << " " << c.date << " " << c.time;
    }
}

TEST(RecordInWindow, AsksForEachFieldOnlyWhenItsTestNeedsIt) {
    const auto sameDay = window("08:00", "20:30", at(2011, 6, 15, 12, 0));
    const auto morning = window("20:00", "08:00", at(2011, 6, 15, 6, 0));
    const auto evening = window("20:00", "08:00", at(2011, 6, 15, 21, 0));
    struct Case {
        const ShiftWindow* window;
        const char* date;
        std::string reads;
    };
    const Case cases[] = {
        {&sameDay, "15.06.2011", "T"},  {&evening, "15.06.2011", "T"}, {&morning, "14.06.2011", "DT"},
        {&morning, "15.06.2011", "DT"}, {&morning, "13.06.2011", "D"},
    };
    for (const auto& c : cases) {
        std::string reads;
        RecordInWindow(
            *c.window, "15.06.2011", "14.06.2011",
            [&] {
                reads += 'D';
                return std::string(c.date);
            },
            [&] {
                reads += 'T';
                return std::string("21:00");
            });
        EXPECT_EQ(reads, c.reads) << c.date;
    }
}
