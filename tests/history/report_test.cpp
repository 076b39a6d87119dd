// The statement's values: the board's cut, in hundredths; errors as the pass words them.
#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>

#include "core/path_text.h"
#include "fixture_tables.h"
#include "history/history.h"
#include "history/report.h"
#include "run_program.h"
#include "stats/general_number_text.h"
#include "stats/two_decimal_text.h"

namespace {

TEST(Report, HundredthsAreTheBoardsCut) {
    const std::pair<double, std::int64_t> cases[] = {
        {0, 0},
        {1234.5678, 123456},
        {1234.5, 123450},
        {-3.14159, -314},
        {0.009, 0},
        {1.5e-5, 0},
        {72.2499999999, 7224},
        {72.24999999999999, 7225},
        {1e15, 100000000000000000},
        {0.1 + 0.2, 30},
        {99.999999999999999, 10000},
    };
    for (const auto& [value, hundredths] : cases) {
        SCOPED_TRACE(value);
        EXPECT_EQ(history::cutHundredths(value), hundredths);
        // Where the board's text is in fixed notation it is the same value, to two decimals.
        std::string shown = stats::TwoDecimalText(stats::generalNumberText(value));
        if (shown.find('E') != std::string::npos) continue;
        if (shown.find(',') == std::string::npos) shown += ",";
        while (shown.size() - shown.find(',') < 3) shown += "0";
        EXPECT_EQ(history::hundredthsText(hundredths, ','), shown);
    }
    EXPECT_EQ(history::hundredthsText(-5, ','), "-0,05");
    EXPECT_EQ(history::hundredthsText(123450, ','), "1234,50");
}

// However large: the label's figure while the label shows one, then the double's exact value;
// never a 64-bit count of hundredths, which wraps at 2^63 (92233720368547758.07).
TEST(Report, HundredthsHaveNoLimit) {
    const std::pair<double, const char*> cases[] = {
        {1.2999999999999998, "1,30"},               // the label shows 1,3
        {12345678901234.566, "12345678901234,60"},  // the label shows 12345678901234,6
        {999999999999999.9, "999999999999999,87"},  // the label shows 1E15: the exact value
        {2251799813685248.5, "2251799813685248,50"},
        {92233720368547758.0, "92233720368547760,00"},  // 2^63 hundredths and more
        {-92233720368547758.0, "-92233720368547760,00"},
        {7 * 6860842828659998720.0, "48025899800619991040,00"},
        {-1.5e-5, "0,00"},
        {1.7976931348623157e308,
         "1797693134862315708145274237317043567980705675258449965989174768031572607800285387605895586327668781715404589"
         "5"
         "3514382464234321326889464182768467546703537516986049910576551282076245490090389328944075868508455133942304583"
         "2"
         "36903222948165808559332123348274797826204144723168738177180919299881250404026184124858368,00"},
    };
    for (const auto& [value, shown] : cases) {
        SCOPED_TRACE(value);
        EXPECT_EQ(history::hundredthsText(history::cutHundredths(value), ','), shown);
    }
    for (const double none : {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                              std::numeric_limits<double>::quiet_NaN()})
        EXPECT_THROW(history::cutHundredths(none), std::range_error);

    // Sums exact across every sign and past every fixed width.
    const auto h = [](bool negative, const char* digits) { return history::Hundredths::fromDigits(negative, digits); };
    const struct {
        history::Hundredths a, b;
        const char* sum;
    } sums[] = {
        {h(false, "9223372036854775807"), h(false, "1"), "92233720368547758,08"},
        {h(false, "4611686018427388000"), h(false, "9223372036854776000"), "138350580552821640,00"},
        {h(true, "500"), h(false, "125"), "-3,75"},
        {h(false, "500"), h(true, "500"), "0,00"},
        {h(true, "1"), h(true, "99999999999999999999"), "-1000000000000000000,00"},
        {h(false, "100000000000000000000000"), h(true, "1"), "999999999999999999999,99"},
        {h(false, "007"), history::Hundredths(), "0,07"},
        // Across 10^18 hundredths, where the count gives way to digits and back.
        {h(false, "999999999999999999"), h(false, "1"), "10000000000000000,00"},
        {h(false, "1000000000000000000"), h(true, "1"), "9999999999999999,99"},
        {h(true, "1000000000000000001"), h(false, "1000000000000000000"), "-0,01"},
    };
    for (const auto& c : sums) {
        SCOPED_TRACE(c.sum);
        EXPECT_EQ(history::hundredthsText(c.a + c.b, ','), c.sum);
        EXPECT_EQ(history::hundredthsText(c.b + c.a, ','), c.sum);
    }
    EXPECT_EQ(h(false, "1000000000000000000") + h(true, "1"), h(false, "999999999999999999")) << "one form a value";
    EXPECT_EQ(h(true, "999999999999999999") + h(true, "1"), h(true, "1000000000000000000"));
    EXPECT_FALSE(h(true, "0").negative()) << "no negative zero";
    EXPECT_EQ(h(false, "722400").units(), 7224.0);
    EXPECT_EQ(h(false, "1234500").significantDigits(), 5u);
    EXPECT_EQ(history::Hundredths().significantDigits(), 0u);
}

// A history fails where the pass fails, with the pass's message.
TEST(Report, ErrorsAreThePasssErrors) {
    const uchet::CalendarDate day{2026, 6, 15};
    struct Case {
        const char* what;
        std::vector<fixture::Minute> minutes;
        bool withCount = true;
        const char* says;  // a part of the message
    };
    const Case cases[] = {
        {"a damaged count in the window",
         {{day, "09:00", "11", "12"}, {day, "10:00", "11", "1x"}},
         true,
         "Field 'COUNT' holds '1x', which is not a number (record 2 of "},
        {"no COUNT field", {{day, "09:00", "11", "12"}}, false, "Field 'COUNT' not found"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fixture::TempDir dir("history-errors");
        fixture::writeVolums(dir / "Volum.dbf", {});
        fixture::writeTarifs(dir / "Tarif.DBF", {});
        fixture::writeLineTable(dir / "41272026.dbf", c.minutes, c.withCount);
        const auto pass = test_support::runProgram(UCHET_PASS_BINARY, {"--data", uchet::utf8Of(dir.path()), "--now",
                                                                       "2026-06-15 20:30:59.999"});
        ASSERT_EQ(pass.status, 1);
        EXPECT_NE(pass.err.find(c.says), std::string::npos) << pass.err;
        // A damaged record is named with its day and minute, by the pass and the history alike.
        if (c.withCount) {
            EXPECT_TRUE(pass.err.ends_with("41272026.dbf, 15.06.2026 10:00)\n")) << pass.err;
        }
        try {
            history::readHistory(dir.path(), {}, {day, day, {}});
            ADD_FAILURE() << "no error";
        } catch (const std::exception& e) {
            EXPECT_EQ(std::string(e.what()) + "\n", pass.err);
        }
    }
    // A count holding terminal codes (clear the screen, ring the bell) reaches neither terminal
    // raw: the pass and the report show its bytes as escapes.
    fixture::TempDir damaged("history-errors");
    fixture::writeVolums(damaged / "Volum.dbf", {});
    fixture::writeTarifs(damaged / "Tarif.DBF", {});
    fixture::writeLineTable(damaged / "41272026.dbf", {{day, "10:00", "11", "\x1b[2J\a"}});
    fixture::writeLineTable(damaged / "47052026.dbf", {});
    const std::string path = uchet::utf8Of(damaged.path());
    for (const auto& printed :
         {test_support::runProgram(UCHET_PASS_BINARY, {"--data", path, "--now", "2026-06-15 20:30:59.999"}),
          test_support::runProgram(UCHET_REPORT_BINARY,
                                   {"--data", path, "--from-date", "2026-06-15", "--to-date", "2026-06-15"})}) {
        EXPECT_EQ(printed.status, 1);
        EXPECT_TRUE(printed.err.starts_with("TableUchet: Field 'COUNT' holds '\\x1b[2J\\x07', ")) << printed.err;
        EXPECT_EQ(printed.err.find_first_of("\x1b\a"), std::string::npos) << printed.err;
    }
    try {
        history::readHistory(damaged.path(), {}, {day, day, {}});
        ADD_FAILURE() << "no error";
    } catch (const std::exception& e) {
        EXPECT_NE(std::string(e.what()).find("holds '\\x1b[2J\\x07', "), std::string::npos) << "escaped where made";
    }

    // A missing table of Линия 1, as the pass names it.
    fixture::TempDir dir("history-errors");
    fixture::writeLineTable(dir / "41272026.dbf", {});
    try {
        history::readHistory(dir.path(), {}, {day, day, {}});
        ADD_FAILURE() << "no error";
    } catch (const std::exception& e) {
        EXPECT_EQ(std::string(e.what()), "Table does not exist.\nFile: " + uchet::utf8Of(dir / "47052026.dbf"));
    }
}

}  // namespace
