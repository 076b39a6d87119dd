// The statement's breakdown by product and tariff: each row's figures worked out exactly from
// the volume's and the tariff's texts, a tariff change inside the period giving two rows, and
// the rows against the line's totals, whose difference is the days' separate cuts.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <stdexcept>

#include "fixture_tables.h"
#include "history/product_breakdown.h"
#include "history/report.h"
#include "history/report_formats.h"
#include "refdata/reference_lists.h"

namespace {

__extension__ typedef __int128 Wide;

// count × value, cut to hundredths, for a value given as digits / 10^scale: integer arithmetic
// alone, the reference the code under test is held to.
std::int64_t reference(std::int64_t count, std::int64_t digits, int scale) {
    Wide v = Wide{count} * digits;
    for (int s = scale; s > 2; --s) v /= 10;  // toward zero, as the board cuts
    for (int s = scale; s < 2; ++s) v *= 10;
    return static_cast<std::int64_t>(v);
}

TEST(ProductBreakdown, ARowsFiguresArePacksTimesTheShownValueCutOnce) {
    std::mt19937_64 random(29);
    std::uniform_int_distribution<std::int64_t> counts(-2000000, 3000000000LL), cents(0, 999999), millis(0, 99999);
    for (int i = 0; i < 20000; ++i) {
        const std::int64_t count = counts(random), tariff = cents(random), volume = millis(random);
        SCOPED_TRACE(std::to_string(count) + " " + std::to_string(tariff) + " " + std::to_string(volume));
        // A tariff of N(10,2) and a volume of N(8,3) as Tarif.DBF and Volum.dbf hold them.
        ASSERT_EQ(history::exactProductHundredths(count, static_cast<double>(tariff) / 100),
                  reference(count, tariff, 2));
        // Litres into decalitres: × volume / 10.
        ASSERT_EQ(history::exactProductHundredths(count, static_cast<double>(volume) / 1000, 10),
                  reference(count, volume, 4));
    }
    const std::tuple<std::int64_t, double, int, std::int64_t> cases[] = {
        {3, 2.45, 1, 735},                 // 2.45 as shown, not the double below it
        {7, 0.1 + 0.2, 1, 210},            // 0.30000000000000004 is 0.3 in 15 digits
        {1000000, 1.5e-5, 1, 1500},        // "1.5E-5"
        {1, 1e15, 1, 100000000000000000},  // "1E15"
        {-3, 2.45, 1, -735},               // a negative count, cut toward zero
        {333, 0.333, 10, 1108},            // 11.0889 dal
        {0, 1e300, 1, 0},
    };
    for (const auto& [count, value, divisor, hundredths] : cases) {
        SCOPED_TRACE(value);
        EXPECT_EQ(history::exactProductHundredths(count, value, divisor), hundredths);
    }
    // Past 64-bit hundredths the figure stays exact. From 1E15 on it is the double's own value
    // (a whole number), as the statement's other figures of that size are: 2^70 is
    // 1180591620717411303424, where its 15-digit text would read 1,18059162071741E21.
    EXPECT_EQ(history::exactProductHundredths(1000, 1e17),
              history::Hundredths::fromDigits(false, "1" + std::string(22, '0')));
    EXPECT_EQ(history::exactProductHundredths(-2, std::ldexp(1.0, 70)),
              history::Hundredths::fromDigits(true, "236118324143482260684800"));
    EXPECT_EQ(history::exactProductHundredths(3, std::ldexp(1.0, 60), 10),
              history::Hundredths::fromDigits(false, "34587645138205409280"));
    EXPECT_EQ(history::exactProductHundredths(3000000000LL, 123456789.012345),
              history::Hundredths::fromDigits(false, "37037036703703500000"));
    EXPECT_THROW(history::exactProductHundredths(1, std::numeric_limits<double>::infinity()), std::range_error);
}

// The main path through the tables: a tariff change inside the period, a product without a
// volume, one without a tariff, code 1, and a row without a start date.
TEST(ProductBreakdown, ATariffChangeInsideThePeriodGivesTwoRowsAndTheRowsMeetTheTotals) {
    fixture::TempDir dir("breakdown");
    fixture::writeVolums(dir / "Volum.dbf", {{"11", "1.500"}, {"12", "0.333"}, {"1", "1.000"}});
    fixture::writeTarifs(dir / "Tarif.DBF",
                         {{"20260101", "11", "2.45"}, {"20260615", "11", "2.70"}, {"", "12", "1.15"}});
    const uchet::CalendarDate d14{2026, 6, 14}, d15{2026, 6, 15}, d16{2026, 6, 16};
    fixture::writeLineTable(dir / "41272026.dbf", {
                                                      {d14, "09:00", "11", "3"},
                                                      {d14, "09:01", "11", "4"},
                                                      {d14, "09:02", "12", "7"},
                                                      {d14, "09:03", "1", "2"},
                                                      {d15, "09:00", "11", "5"},
                                                      {d15, "09:01", "99", "6"},
                                                      {d15, "09:02", "12", "1"},
                                                      {d16, "09:00", "11", "1"},
                                                      {d16, "09:01", "12", "3"},
                                                  });
    fixture::writeLineTable(dir / "47052026.dbf", {});
    refdata::ReferenceLists lists;
    lists.volums.append({11, 1.5});
    lists.volums.append({12, 0.333});
    lists.volums.append({1, 1.0});
    lists.tarifs.append({"01.01.2026", 11, 2.45});
    lists.tarifs.append({"15.06.2026", 11, 2.70});
    lists.tarifs.append({"", 12, 1.15});
    const history::HistoryRequest request{d14, d16, {}};
    const history::Report report = history::readReport(dir.path(), lists, request, {{2026, 7, 1}, {12, 0, 0, 0}});
    const history::LineReport& pet = report.lines[0];

    using S = history::TarifSource;
    struct Row {
        int kod;
        const char* name;
        double tarif;
        S source;
        uchet::CalendarDate start;
        std::int64_t packs, decalitres, payable;
    };
    const Row expected[] = {
        {1, "смена продукта", 0, S::None, {}, 2, 20, 0},       // 2 × 1 l
        {11, "", 2.45, S::Dated, {2026, 1, 1}, 7, 105, 1715},  // 7 × 1.5 l, 7 × 2.45
        {11, "", 2.70, S::Dated, {2026, 6, 15}, 6, 90, 1620},  // from the 15th: 6 × 2.70
        {12, "", 1.15, S::Always, {}, 11, 36, 1265},           // 11 × 0.333 l = 0.3663 dal
        {99, "", 0, S::None, {}, 6, 0, 0},                     // neither a volume nor a tariff
    };
    ASSERT_EQ(pet.products.rows.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        const auto& row = pet.products.rows[i];
        const Row& want = expected[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(row.kod, want.kod);
        EXPECT_EQ(row.name, want.name);
        EXPECT_EQ(row.tarif, want.tarif);
        EXPECT_EQ(row.source, want.source);
        if (want.source == S::Dated) {
            EXPECT_EQ(row.tarifStart, want.start);
        }
        EXPECT_EQ(row.Packs, want.packs);
        EXPECT_EQ(row.decalitreHundredths, want.decalitres);
        EXPECT_EQ(row.payableHundredths, want.payable);
    }
    EXPECT_FALSE(pet.products.rows[4].volum);
    EXPECT_EQ(history::tarifStartText(pet.products.rows[1]), "01.01.2026");
    EXPECT_EQ(history::tarifStartText(pet.products.rows[3]), "без даты");
    EXPECT_EQ(history::tarifStartText(pet.products.rows[4]), "нет тарифа");

    // The line's totals are the days' values, each cut on its own: 0.333 l × 7, × 1 and × 3 are
    // 0.2331, 0.0333 and 0.0999 dal, shown 0.23, 0.03 and 0.09, where the row shows 0.36.
    EXPECT_EQ(pet.products.sum.Packs, pet.totals[stats::Figure::Packs].whole);
    EXPECT_EQ(pet.products.sum.payableHundredths, 4600);
    EXPECT_EQ(pet.totals[stats::Figure::Payable].money, 4600);
    EXPECT_EQ(pet.products.sum.decalitreHundredths, 251);
    EXPECT_EQ(pet.totals[stats::Figure::Decalitres].money, 250);
    const history::ProductSums difference = pet.productsDifference();
    EXPECT_EQ(difference.Packs, 0);
    EXPECT_EQ(difference.decalitreHundredths, -1);
    EXPECT_EQ(difference.payableHundredths, 0);
    EXPECT_TRUE(report.lines[1].products.rows.empty());
}

}  // namespace
