#include <gtest/gtest.h>

#include "stats/general_number_text.h"
#include "stats/hour_minute_text.h"
#include "stats/minutes_text.h"
#include "stats/two_decimal_text.h"

using namespace stats;

TEST(FigureTexts, MinutesText) {
    const std::pair<int, const char*> cases[] = {
        {0, "00:00"},   {5, "00:05"},    {59, "00:59"},    {60, "01:00"},
        {65, "01:05"},  {600, "10:00"},  {1439, "23:59"},  {6000, "100:00"},
    };
    for (const auto& [minutes, text] : cases) EXPECT_EQ(MinutesText(minutes), text) << minutes;
}

TEST(FigureTexts, TwoDecimalTextCutsAfterTheFirstComma) {
    const std::pair<const char*, const char*> cases[] = {
        {"1234,5678", "1234,56"}, {"1234,5", "1234,5"}, {"12,", "12,"},
        {"1234", "1234"},         {"0", "0"},           {"-3,14159", "-3,14"},
        {"1,5E-5", "1,5E"},       {"1234.5678", "1234.5678"}, {"", ""},
        {"72,2499999999975", "72,24"}, {"1,2,3,4", "1,2,"},
    };
    for (const auto& [text, cut] : cases) EXPECT_EQ(TwoDecimalText(text), cut) << text;
}

TEST(FigureTexts, HourMinuteText) {
    const std::pair<const char*, const char*> cases[] = {
        {"9:05:33", "9:05"}, {"19:05:33", "19:05"}, {"09:05:33", "09:05"},
        {"0:00:00", "0:00"}, {"9:05", "9:05"},      {"", ""},
    };
    for (const auto& [text, cut] : cases) EXPECT_EQ(HourMinuteText(text), cut) << text;
}

TEST(FigureTexts, GeneralNumberText) {
    const std::pair<long double, const char*> cases[] = {
        {0.0L, "0"},
        {-0.0L, "0"},
        {1234.0L, "1234"},
        {1234.5L, "1234,5"},
        {-3.14159L, "-3,14159"},
        {0.1, "0,1"},  // the double nearest 0.1, widened: 15 digits hide its tail
        {1.0L / 3, "0,333333333333333"},
        {2.0L / 3, "0,666666666666667"},
        {123456789012345.6L, "123456789012346"},
        {999999999999999.0L, "999999999999999"},
        {999999999999999.5L, "1E15"},  // the rounding reaches 10^15: scientific
        {1e15L, "1E15"},
        {-1.5e15L, "-1,5E15"},
        {1e100L, "1E100"},
        {0.0001L, "0,0001"},
        {0.00015L, "0,00015"},
        {0.00009999999999999999L, "0,0001"},  // judged after rounding: fixed
        {0.00001L, "1E-5"},
        {1.5e-5L, "1,5E-5"},
        {-1.5e-5L, "-1,5E-5"},
        {1.234e-10L, "1,234E-10"},
        {100.0L, "100"},
        {72.249999999997499, "72,2499999999975"},
    };
    for (const auto& [value, text] : cases) {
        EXPECT_EQ(GeneralNumberText(value), text) << static_cast<double>(value);
    }
    uchet::Formats dot;
    dot.decimalSeparator = '.';
    EXPECT_EQ(GeneralNumberText(1234.5L, dot), "1234.5");
    EXPECT_EQ(GeneralNumberText(1.5e-5L, dot), "1.5E-5");
}
