#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <random>

#include "stats/general_number_text.h"
#include "stats/hour_minute_text.h"
#include "stats/minutes_text.h"
#include "stats/two_decimal_text.h"

using namespace stats;

TEST(FigureTexts, MinutesText) {
    const std::pair<int, const char*> cases[] = {
        {0, "00:00"},  {5, "00:05"},   {59, "00:59"},   {60, "01:00"},
        {65, "01:05"}, {600, "10:00"}, {1439, "23:59"}, {6000, "100:00"},
    };
    for (const auto& [minutes, text] : cases) EXPECT_EQ(MinutesText(minutes), text) << minutes;
}

TEST(FigureTexts, TwoDecimalTextCutsAfterTheFirstComma) {
    const std::pair<const char*, const char*> cases[] = {
        {"1234,5678", "1234,56"},
        {"1234,5", "1234,5"},
        {"12,", "12,"},
        {"1234", "1234"},
        {"0", "0"},
        {"-3,14159", "-3,14"},
        {"1,5E-5", "1,5E"},
        {"1234.5678", "1234.5678"},
        {"", ""},
        {"72,2499999999975", "72,24"},
        {"1,2,3,4", "1,2,"},
    };
    for (const auto& [text, cut] : cases) EXPECT_EQ(TwoDecimalText(text), cut) << text;
}

TEST(FigureTexts, HourMinuteText) {
    // The hour keeps its digits as given, with no zero added or removed.
    const std::pair<const char*, const char*> cases[] = {
        {"9:05:33", "9:05"}, {"19:05:33", "19:05"}, {"09:05:33", "09:05"},
        {"0:00:00", "0:00"}, {"9:05", "9:05"},      {"", ""},
    };
    for (const auto& [text, cut] : cases) EXPECT_EQ(HourMinuteText(text), cut) << text;
}

TEST(FigureTexts, GeneralNumberText) {
    const std::pair<double, const char*> cases[] = {
        {0.0, "0"},
        {-0.0, "0"},
        {1234.0, "1234"},
        {1234.5, "1234,5"},
        {-3.14159, "-3,14159"},
        {0.1, "0,1"},  // the double nearest 0.1, widened: 15 digits hide its tail
        {1.0 / 3, "0,333333333333333"},
        {2.0 / 3, "0,666666666666667"},
        {123456789012345.6, "123456789012346"},
        {999999999999999.0, "999999999999999"},
        {999999999999999.5, "1E15"},  // the rounding reaches 10^15: scientific
        {1e15, "1E15"},
        {-1.5e15, "-1,5E15"},
        {1e100, "1E100"},
        {0.0001, "0,0001"},
        {0.00015, "0,00015"},
        {0.00009999999999999999, "0,0001"},  // judged after rounding: fixed
        {0.00001, "1E-5"},
        {1.5e-5, "1,5E-5"},
        {-1.5e-5, "-1,5E-5"},
        {1.234e-10, "1,234E-10"},
        {100.0, "100"},
        {72.249999999997499, "72,2499999999975"},
        // The shortest digits that read back end half way after the 15th: the exact value
        // decides, below it (...0449) or above (...0855179).
        {2327.628295998045, "2327,62829599804"},
        {7408655322.280855, "7408655322,28086"},
        {5e-324, "4,94065645841247E-324"},  // subnormal: its shortest digits are not its 15
    };
    for (const auto& [value, text] : cases) {
        EXPECT_EQ(generalNumberText(value), text) << value;
    }
    uchet::Formats dot;
    dot.decimalSeparator = '.';
    EXPECT_EQ(generalNumberText(1234.5, dot), "1234.5");
    EXPECT_EQ(generalNumberText(1.5e-5, dot), "1.5E-5");
}

// The text is made from the double's own shortest-to-15-digits conversion; the figures were once
// widened to long double first. Both must give the same 15 digits and exponent, including on
// decimal ties (16-digit whole numbers ending in 5, and those halved), which round to even.
TEST(FigureTexts, ADoubleHasTheDigitsOfItsWidenedValue) {
    std::mt19937_64 random(20261224);
    const auto scientific = [](auto value) {
        char text[64];
        const auto end = std::to_chars(text, text + sizeof text, value, std::chars_format::scientific, 14).ptr;
        return std::string(text, end);
    };
    for (int i = 0; i < 2'000'000; ++i) {
        double value;
        switch (i % 3) {
            case 0: {
                const std::uint64_t bits = random();
                std::memcpy(&value, &bits, sizeof value);
                if (!std::isfinite(value)) continue;
                break;
            }
            case 1: value = static_cast<double>(random() % 100'000'000'000) / 100.0; break;  // sums of money
            default: {
                const auto tie =
                    static_cast<double>(1'000'000'000'000'000 + random() % 8'000'000'000'000'000 / 10 * 10 + 5);
                value = std::ldexp(tie, -static_cast<int>(random() % 8));
            }
        }
        ASSERT_EQ(scientific(value), scientific(static_cast<long double>(value))) << value;
    }
}

// The 15 digits are taken from the shortest digits that read back as the double when those tell
// them, else from the exact rounding. Against the exact rounding of the value widened to long
// double (another conversion altogether) on random doubles of every size, sums of money and
// their neighbours, and values at or next to a 15-digit tie (16 digits ending in 5), where the
// shortest digits alone could round the wrong way.
TEST(FigureTexts, TheFifteenDigitsAreTheExactRoundingOfEveryDouble) {
    std::mt19937_64 random(20270103);
    const auto exactDigits = [](double value) {
        char text[64];
        const auto end =
            std::to_chars(text, text + sizeof text, static_cast<long double>(value), std::chars_format::scientific, 14)
                .ptr;
        std::string digits;
        const char* e = std::find(static_cast<const char*>(text), static_cast<const char*>(end), 'e');
        for (const char* c = text; c != e; ++c)
            if (*c >= '0' && *c <= '9') digits.push_back(*c);
        while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
        return digits + (text[0] == '-' ? " -" : " +") + std::string(e, static_cast<const char*>(end));
    };
    const auto shownDigits = [](double value) {
        const SignificantDigits s = significantDigits(value);
        char exponent[16];
        const auto end = std::to_chars(exponent, exponent + sizeof exponent, std::abs(s.exponent)).ptr;
        return std::string(s.digits, s.count) + (s.negative ? " -" : " +") + (s.exponent < 0 ? "e-" : "e+") +
               (std::abs(s.exponent) < 10 ? "0" : "") + std::string(exponent, end);
    };
    for (int i = 0; i < 1'000'000; ++i) {
        double value = 0;
        switch (i % 4) {
            case 0: {
                const std::uint64_t bits = random();
                std::memcpy(&value, &bits, sizeof value);
                if (!std::isfinite(value) || value == 0) continue;
                break;
            }
            case 1: value = static_cast<double>(random() % 100'000'000'000'000) / 100.0; break;
            case 2: {  // a 16-digit tie, read to the nearest double, scaled by a power of ten
                char text[40];
                const std::uint64_t tie = 1'000'000'000'000'000 + random() % 9'000'000'000'000'000 / 10 * 10 + 5;
                const int exponent = static_cast<int>(random() % 40) - 20;
                const auto end = std::to_chars(text, text + sizeof text, tie).ptr;
                std::string scaled(text, end);
                scaled += "e" + std::to_string(exponent);
                std::from_chars(scaled.data(), scaled.data() + scaled.size(), value);
                break;
            }
            default: value = std::nextafter(static_cast<double>(random() % 100'000'000'000) / 100.0, 0.0);
        }
        if (random() % 2) value = std::nextafter(value, random() % 2 ? INFINITY : -INFINITY);
        ASSERT_EQ(shownDigits(value), exactDigits(value)) << std::hexfloat << value;
    }
}
