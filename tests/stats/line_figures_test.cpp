#include <gtest/gtest.h>

#include "stats/add_record.h"
#include "stats/show_line_figures.h"
#include "pass_support.h"

using namespace stats;

namespace {

const LineSpec& pet() { return lineSpecs()[0]; }
const LineSpec& line1Spec() { return lineSpecs()[1]; }

constexpr std::int32_t kKod = 7;
const uchet::CalendarDate kDay{2011, 6, 15};

// Products: 7 holds 1.5 l at tariff 2.5; 1 is the code that counts no minutes (tariff 2); 8 has
// a volume of 0.1 l at tariff 0.01; 9 is in no list.
refdata::ReferenceLists referenceLists() {
    refdata::ReferenceLists lists;
    lists.volums.append({kKod, 1.5});
    lists.volums.append({1, 0.5});
    lists.volums.append({8, 0.1});
    lists.tarifs.append({"", kKod, 2.5});
    lists.tarifs.append({"", 1, 2});
    lists.tarifs.append({"", 8, 0.01});
    return lists;
}

struct Fixture {
    refdata::ReferenceLists lists = referenceLists();
    uchet::FixedClock clock{{kDay, {12, 0, 0, 0}}};
    LineTotals totals;

    Fixture& add(std::int32_t count, std::int32_t kod = kKod, uchet::CalendarDate date = kDay,
                 const LineSpec& line = pet()) {
        AddRecord(totals, MinuteRecord{count, kod, date}, line, lists, clock);
        return *this;
    }
    Fixture& addMany(int times, std::int32_t count, std::int32_t kod = kKod, const LineSpec& line = pet()) {
        for (int i = 0; i < times; ++i) add(count, kod, kDay, line);
        return *this;
    }
    std::vector<std::string> texts(const LineSpec& line = pet()) const {
        stats_test::RecordingSink sink;
        ShowLineFigures(totals, line, sink);
        std::vector<std::string> out;
        for (std::size_t i = 0; i < sink.writes.size(); ++i) {
            EXPECT_EQ(sink.writes[i].first, line.FigureLabels[i]);
            out.push_back(sink.writes[i].second);
        }
        return out;
    }
};

using Texts = std::vector<std::string>;

}  // namespace

TEST(LineFigures, AFreshLineShowsZerosInItsLabelsInOrder) {
    Fixture f;
    EXPECT_EQ(f.texts(line1Spec()), (Texts{"0", "0", "00:00", "00:00", "0", "0", "0", "0", "0", "0"}));
    stats_test::RecordingSink sink;
    ShowLineFigures(LineTotals{}, pet(), sink);
    EXPECT_EQ(sink.writes.front().first, "LabelAll");
    EXPECT_EQ(sink.writes.back().first, "LabelAverage");
}

TEST(LineFigures, ThreeIdleMinutesCutTheLostProfitBelowAQuarter) {
    // 3 × NominalRate × 2.5 lies just below 72.25 on line 1 because the rate is the decimal
    // 9.633333333333, not 289/30.
    Fixture line1;
    line1.addMany(3, 0, kKod, line1Spec());
    EXPECT_EQ(line1.texts(line1Spec()), (Texts{"0", "0", "00:00", "00:03", "0", "72,24", "0", "0", "0", "0"}));
    Fixture pet;
    pet.addMany(3, 0);
    EXPECT_EQ(pet.texts()[5], "189,58");
    EXPECT_EQ(pet.totals.MaxCount, 0);
    EXPECT_EQ(pet.totals.MinCount, LineTotals::kNoMinCount);
}

TEST(LineFigures, EachRecordIsSummedInExtendedPrecisionAndStoredAsADouble) {
    // 27 minutes of 27 packs at 0.01 (and of 0.1 l): in doubles alone, or in extended precision
    // kept across records, the sums would read 7,29.
    Fixture f;
    f.addMany(27, 27, 8);
    const auto texts = f.texts();
    EXPECT_EQ(texts[1], "7,28");  // decalitres
    EXPECT_EQ(texts[4], "7,28");  // payable
}

TEST(LineFigures, TextsShowEveryRoundingOfTheExtendedFormat) {
    // Sums whose texts differ where the arithmetic is 128-bit (binary128: 5,55, -9,15 and
    // 86455,2) or plain double (0, 0): the 64-bit significand, rounded to a double after each
    // record, is what the plant bills.
    std::vector<std::int32_t> shift;  // 605 minutes of 3 to 18 packs, 6357 in all
    for (std::int32_t i = 0, packs = 0; packs < 6357; ++i) {
        shift.push_back(std::min(3 + 5 * i % 16, 6357 - packs));
        packs += shift.back();
    }
    struct Case {
        double volum, tarif;
        std::vector<std::int32_t> counts;
        std::string decalitres, payable;
    };
    const Case cases[] = {
        {1.0, 0, {1, -1}, "5,54", "0"},  // 0.1 stored as a double, less 0.1 in extended
        {1.0, 26.54, {2147483647, -2147483647}, "-1,19", "-9,16"},
        {3.0, 13.60, shift, "1907,1", "86455,20"},
    };
    for (const auto& c : cases) {
        Fixture f;
        f.lists.volums.append({10, c.volum});
        f.lists.tarifs.append({"", 10, c.tarif});
        for (const std::int32_t count : c.counts) f.add(count, 10);
        const auto texts = f.texts();
        EXPECT_EQ(texts[1], c.decalitres) << c.counts.size() << " minutes at " << c.tarif;
        EXPECT_EQ(texts[4], c.payable) << c.counts.size() << " minutes at " << c.tarif;
    }
}

TEST(LineFigures, WorkedRecords) {
    Fixture f;
    f.add(120).add(0).add(50, 1).add(23, 9).add(0, 9);
    EXPECT_EQ(f.totals.Packs, 193);
    EXPECT_EQ(f.totals.Decalitres, 18 + 2.5);  // 120 × 1.5 / 10, 50 × 0.5 / 10; code 9 adds none
    EXPECT_EQ(f.totals.WorkMinutes, 2);        // code 1 is neither working nor idle
    EXPECT_EQ(f.totals.IdleMinutes, 2);
    EXPECT_EQ(f.totals.PayableSum, 120 * 2.5 + 50 * 2);
    EXPECT_EQ(f.totals.LostProfit, (pet().NominalRate * Extended(2.5)).toDouble());  // code 9: tariff 0
    EXPECT_EQ(f.totals.RecordCount, 5);
    EXPECT_EQ(f.texts(), (Texts{"193", "20,5", "00:02", "00:02", "400", "63,19", "0", "1380", "7200", "2316"}));
}

TEST(LineFigures, AChangeoverMinuteWithoutPacksIsNoIdleTime) {
    // Code 1 is neither working nor idle time even when it made nothing, so it loses no profit
    // either (its tariff of 2 would show in the lost profit).
    Fixture f;
    f.add(0, 1);
    EXPECT_EQ(f.totals.WorkMinutes, 0);
    EXPECT_EQ(f.totals.IdleMinutes, 0);
    EXPECT_EQ(f.totals.LostProfit, 0);
    EXPECT_EQ(f.totals.RecordCount, 1);
    EXPECT_EQ(f.texts(), (Texts{"0", "0", "00:00", "00:00", "0", "0", "0", "0", "0", "0"}));
}

TEST(LineFigures, DecalitresOnlyForProductsWithAVolume) {
    Fixture f;
    f.add(120).add(30, 9);  // 120 packs of 1.5 l; product 9 has no volume row
    EXPECT_EQ(f.texts()[1], "18");
}

TEST(LineFigures, CurrentCountIsTheLastRecordOfTheLatestDate) {
    Fixture f;
    f.add(5, kKod, {2011, 6, 15}).add(7, kKod, {2011, 6, 15}).add(9, kKod, {2011, 6, 14});
    EXPECT_EQ(f.totals.CurrentCount, 7);
    f.add(4, kKod, {2011, 6, 16});
    EXPECT_EQ(f.totals.CurrentCount, 4);
}

TEST(LineFigures, MinimumAndMaximum) {
    struct Case {
        std::vector<std::int32_t> counts;
        std::string min, max;
    };
    const Case cases[] = {
        {{0, 0}, "0", "0"},  // no non-zero minute; the highest minute is 0
        {{1000000, 3}, "180", "60000000"},
        {{1000000}, "0", "60000000"},  // never the lowest minute
        {{0, 1, 0}, "60", "60"},
        {{-5, -2}, "-300", "0"},           // every count negative: no highest minute
        {{40000000}, "0", "-1894967296"},  // 32-bit products wrap
    };
    for (const auto& c : cases) {
        Fixture f;
        for (auto count : c.counts) f.add(count);
        const auto texts = f.texts();
        EXPECT_EQ(texts[7], c.min) << c.counts.front();
        EXPECT_EQ(texts[8], c.max) << c.counts.front();
    }
    Fixture wrap;
    wrap.add(40000000);
    EXPECT_EQ(wrap.texts()[6], "-1894967296");
}

TEST(LineFigures, AverageRoundsHalvesToEven) {
    struct Case {
        int zeros;
        std::int32_t count;
        std::string text;
    };
    const Case cases[] = {
        {119, 1, "0"},  // 0.5
        {39, 3, "4"},   // 4.5
        {39, 5, "8"},   // 7.5
        {38, 617, "949"}, {29, 617, "1234"},
    };
    for (const auto& c : cases) {
        Fixture f;
        f.add(c.count).addMany(c.zeros, 0);
        EXPECT_EQ(f.texts()[9], c.text) << c.count << "/" << c.zeros + 1;
    }
}

TEST(LineFigures, TariffIsTakenForTodayAtEveryRecord) {
    Fixture f;
    f.lists.tarifs.append({"16.06.2011", kKod, 4});
    f.add(10);
    f.clock.set({{2011, 6, 16}, {0, 0, 0, 0}});
    f.add(10);
    EXPECT_EQ(f.totals.PayableSum, 10 * 2.5 + 10 * 4);
}
