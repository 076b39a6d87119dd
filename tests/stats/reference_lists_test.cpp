#include <gtest/gtest.h>

#include <random>

#include "refdata/reference_lists.h"
#include "pass_support.h"

using refdata::ReferenceLists;
using uchet::CalendarDate;

TEST(Volums, TheFirstRowOfACodeGivesTheVolume) {
    ReferenceLists lists;
    lists.volums.append({5, 0.5});
    lists.volums.append({6, 1.0});
    lists.volums.append({5, 2.0});
    EXPECT_EQ(refdata::FindVolum(lists, 5), 0.5);
    EXPECT_EQ(refdata::FindVolum(lists, 6), 1.0);
    EXPECT_EQ(refdata::FindVolum(lists, 7), std::nullopt);
    EXPECT_EQ(lists.volums.count(), 3u);  // duplicates kept
    lists.volums.clear();
    EXPECT_EQ(refdata::FindVolum(lists, 5), std::nullopt);
}

TEST(Tarifs, TheLastStartedRowOfACodeGivesTheTariff) {
    refdata::Tarifs tarifs;
    tarifs.append({"01.07.2011", 5, 3.0});
    tarifs.append({"15.06.2011", 5, 2.0});  // later in the table: wins once started
    tarifs.append({"16.06.2011", 6, 7.0});
    tarifs.append({"", 8, 1.5});  // blank: always started
    tarifs.append({"", 9, 1.0});
    tarifs.append({"31.02.2011", 9, 4.0});  // no date at all: never applies
    tarifs.append({"garbage", 10, 4.0});
    struct Case {
        std::int32_t kod;
        CalendarDate today;
        double tarif;
    };
    const Case cases[] = {
        {5, {2011, 6, 14}, 0},  {5, {2011, 6, 15}, 2.0}, {5, {2011, 7, 1}, 2.0}, {5, {2030, 1, 1}, 2.0},
        {6, {2011, 6, 15}, 0},  {6, {2011, 6, 16}, 7.0}, {8, {1900, 1, 1}, 1.5}, {9, {2011, 6, 15}, 1.0},
        {10, {2011, 6, 15}, 0}, {11, {2011, 6, 15}, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(tarifs.find(c.kod, c.today), c.tarif) << c.kod << " " << c.today.day;
    }
    EXPECT_EQ(tarifs.count(), 7u);
}

TEST(Tarifs, AgreesWithAScanOfTheWholeList) {
    // The list scanned row by row, as the lookup is defined.
    const auto scan = [](const std::vector<refdata::TTarif>& rows, std::int32_t kod, CalendarDate today) {
        double tarif = 0;
        for (const auto& row : rows) {
            if (row.Kod != kod) continue;
            const auto start = uchet::boardFormats().readDate(row.BegDat);
            if (row.BegDat.empty() || (start && *start <= today)) tarif = row.Tarif;
        }
        return tarif;
    };
    std::mt19937 random(20110615);
    for (int list = 0; list < 50; ++list) {
        refdata::Tarifs tarifs;
        const int rows = std::uniform_int_distribution<int>(0, 40)(random);
        for (int i = 0; i < rows; ++i) {
            const int day = std::uniform_int_distribution<int>(0, 12)(random);
            const std::string begDat = day == 0 ? "" : uchet::boardFormats().dateText({2011, 6, day});
            // Tariff i + 1 differs from row to row and is not 0, so a mismatch shows which row was
            // picked.
            tarifs.append({begDat, std::uniform_int_distribution<std::int32_t>(1, 4)(random), i + 1.0});
        }
        // Codes 0 and 5 lie outside the generated 1 to 4, so they cover lookups of an absent code.
        for (std::int32_t kod = 0; kod <= 5; ++kod) {
            for (int day = 1; day <= 14; ++day) {
                const CalendarDate today{2011, 6, day};
                ASSERT_EQ(tarifs.find(kod, today), scan(tarifs.rows(), kod, today))
                    << "list " << list << " kod " << kod << " day " << day;
            }
        }
    }
}

TEST(Tarifs, FindTarifReadsTodayFromTheClockAtEachLookup) {
    ReferenceLists lists;
    lists.tarifs.append({"16.06.2011", 5, 3.0});
    stats_test::ScriptedClock clock({stats_test::at(2011, 6, 15, 23, 59, 59, 999), stats_test::at(2011, 6, 16, 0, 0)});
    EXPECT_EQ(refdata::FindTarif(lists, 5, clock), 0);
    EXPECT_EQ(refdata::FindTarif(lists, 5, clock), 3.0);
}
