// Figure texts made and table numbers read in-process under the plant's locales: each must be
// what the C locale gives. The board's process runs under the machine's locale (QApplication
// sets it from the environment); these catch a locale-following call in our own text code.

#include <gtest/gtest.h>

#include <clocale>
#include <string>
#include <vector>

#include "core/formats.h"
#include "dbf/field_value.h"
#include "process_locale.h"
#include "stats/bottling_lines.h"
#include "stats/general_number_text.h"
#include "stats/integer_text.h"
#include "stats/show_line_figures.h"
#include "pass_support.h"

namespace {

// Every kind of text the pass makes and every number it reads, one line each.
std::vector<std::string> everyText() {
    std::vector<std::string> out;
    for (const double value : {15302.5, 918.15, 1001.0, -3.14159, 2.0 / 3, 0.1, 1234567.891, 123456789012345.6, 1e15,
                               1.5e-5, -1.5e-5, 0.0001})
        out.push_back(stats::generalNumberText(value));
    out.push_back(stats::integerText(-1234567));

    stats::LineTotals totals;
    totals.Packs = 10203;
    totals.Decalitres = 918.15;
    totals.WorkMinutes = 445;
    totals.IdleMinutes = 17;
    totals.PayableSum = 15302.5;
    totals.LostProfit = 1234.5678;
    totals.CurrentCount = 23;
    totals.MinCount = 7;
    totals.MaxCount = 26;
    totals.CountSum = 10203;
    totals.RecordCount = 611;  // 1001,9… packs per hour, shown rounded: 1002
    stats_test::RecordingSink sink;
    stats::ShowLineFigures(totals, stats::lineSpecs()[0], sink, uchet::boardFormats());
    for (const auto& [label, text] : sink.writes) out.push_back(label + "=" + text);

    const uchet::Formats& formats = uchet::boardFormats();
    out.push_back(formats.dateText({2026, 12, 22}) + " " + formats.longTimeText({9, 5, 4, 0}));
    out.push_back(formats.readDate("22.12.2026") ? "date read" : "no date");
    out.push_back(formats.readTime("20:30") ? "time read" : "no time");

    const dbf::FieldInfo number{"TARIF", 'N', 0, 10, 2};
    for (const char* stored : {"      0.42", "   15302.5", "     -0.35", "       1e3", "1,5"}) {
        double value = -1;
        const dbf::NumberResult result = dbf::fieldFloat(number, stored, value);
        out.push_back(std::string(stored) + (result.ok ? " -> " + stats::generalNumberText(value)
                                                       : " -> " + dbf::numberProblem(result, stored)));
    }
    return out;
}

TEST(Locales, TextsAndReadsAreTheCLocalesUnderEveryLocale) {
    const std::vector<std::string> inC = everyText();
    // The same figures the board showed wrongly under ru_RU.UTF-8 ("1,53", "9,1,", "1,00,1").
    EXPECT_EQ(inC[0], "15302,5");
    EXPECT_EQ(inC[1], "918,15");
    EXPECT_EQ(inC[2], "1001");

    struct Case {
        int category;
        const char* name;
    };
    std::vector<Case> cases;
    for (const char* name : test_support::kCommaLocales) cases.push_back({LC_ALL, name});
    cases.push_back({LC_NUMERIC, test_support::kCommaLocales[0]});  // the decimal comma alone
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.category == LC_ALL ? "LC_ALL=" : "LC_NUMERIC=") + c.name);
        const test_support::ProcessLocale locale(c.category, c.name);
        ASSERT_TRUE(locale.active()) << c.name << " is not installed (scripts/test generates it)";
        ASSERT_STREQ(std::localeconv()->decimal_point, ",");
        EXPECT_EQ(everyText(), inC);
    }
}

}  // namespace
