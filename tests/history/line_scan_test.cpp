// The figures added up as the records are scanned are, to the last bit, those of the shifts'
// records listed in the pass's walk order and added up after the scan: in tables in date order,
// with strays of the day before and after, and with the records of whole days shuffled (each
// shift's order broken many times over). A damaged record is named alike by both.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <functional>
#include <tuple>

#include "core/formats.h"
#include "generated_plant.h"
#include "history/line_scan.h"
#include "history/shift_figures.h"
#include "stats/byte_string_order.h"

namespace {

using uchet::CalendarDate;

std::vector<history::ShiftRecords> scan(const std::filesystem::path& dir, const stats::LineSpec& line,
                                        const history::ShiftHours& shift, CalendarDate first, int days) {
    std::vector<history::ShiftRecords> shifts(static_cast<std::size_t>(days));
    history::scanLineShifts(dir, line, shift, first, shifts);
    return shifts;
}

std::vector<history::ShiftAdder> adders(const refdata::ReferenceLists& lists, const stats::LineSpec& line,
                                        CalendarDate first, int days) {
    std::vector<history::ShiftAdder> adders;
    for (int d = 0; d < days; ++d) adders.emplace_back(line, lists, first.addDays(d));
    return adders;
}

// The plant's products with volumes and tariffs that leave the sums inexact, one changing.
refdata::ReferenceLists referenceLists() {
    refdata::ReferenceLists lists;
    for (const auto& [kod, volum] :
         std::vector<std::pair<std::int32_t, double>>{{1, 0.5}, {11, 9}, {12, 6.6}, {13, 1.5}})
        lists.volums.append({kod, volum});
    lists.tarifs.append({"", 1, 0.4});
    lists.tarifs.append({"", 11, 1.35});
    lists.tarifs.append({"", 12, 2.45});
    lists.tarifs.append({uchet::boardFormats().dateText({2026, 1, 2}), 12, 3.333});
    lists.tarifs.append({"", 13, 0.1});
    lists.tarifs.append({"", 14, 7.77});
    return lists;
}

void expectSameAsListed(const std::filesystem::path& dir, CalendarDate first, int days) {
    const refdata::ReferenceLists lists = referenceLists();
    const history::ShiftHours shifts[] = {{"08:00", "20:30"},
                                          {"20:00", "08:00"},
                                          {"00:00", "23:59"},
                                          {"23:59", "00:00"}};
    for (const auto& line : stats::lineSpecs()) {
        for (const auto& shift : shifts) {
            SCOPED_TRACE(std::string(line.TablePrefix) + " " + shift.text());
            const auto listed = scan(dir, line, shift, first, days);
            auto added = adders(lists, line, first, days);
            history::addLineShifts(dir, line, shift, first, added);
            for (int d = 0; d < days; ++d) {
                auto alone = adders(lists, line, first.addDays(d), 1)[0];
                const auto& records = listed[static_cast<std::size_t>(d)];
                for (const auto& m : records.ownDay) alone.addOwnDay(m);
                alone.addDayBefore(records.dayBefore);
                EXPECT_TRUE(added[static_cast<std::size_t>(d)].sameFigures(alone)) << "day " << d;
                const auto a = added[static_cast<std::size_t>(d)].figures(), b = alone.figures();
                EXPECT_EQ(a.texts, b.texts) << "day " << d;
                ASSERT_EQ(a.products.size(), b.products.size()) << "day " << d;
                for (std::size_t p = 0; p < a.products.size(); ++p) {
                    EXPECT_EQ(a.products[p].kod, b.products[p].kod) << "day " << d;
                    EXPECT_EQ(a.products[p].Packs, b.products[p].Packs) << "day " << d;
                }
            }
        }
    }
}

TEST(LineScan, AddedAsScannedTheFiguresAreThoseOfTheListedRecords) {
    std::vector<CalendarDate> days;
    for (CalendarDate d{2025, 12, 27}; d <= CalendarDate{2026, 1, 3}; d = d.addDays(1)) days.push_back(d);
    for (CalendarDate d{2026, 2, 26}; d <= CalendarDate{2026, 3, 2}; d = d.addDays(1)) days.push_back(d);
    const CalendarDate first{2025, 12, 28};
    const int dayCount = static_cast<int>(CalendarDate{2026, 3, 2}.dayNumber() - first.dayNumber()) + 1;
    for (const bool shuffled : {false, true}) {
        SCOPED_TRACE(shuffled ? "whole days shuffled" : "in date order");
        fixture::TempDir dir("line-scan-added");
        history_test::Plant plant = history_test::generatePlant(days, 20261222);
        if (shuffled) {
            // Two days' records at a time in random order: mornings after their evenings, and
            // evenings after the next morning.
            std::mt19937 random(7);
            for (auto& [name, records] : plant.tables)
                for (std::size_t at = 0; at < records.size(); at += 2 * 1300)
                    std::shuffle(records.begin() + static_cast<std::ptrdiff_t>(at),
                                 records.begin() + static_cast<std::ptrdiff_t>(std::min(records.size(), at + 2 * 1300)),
                                 random);
        }
        history_test::writePlant(dir, plant);
        expectSameAsListed(dir.path(), first, dayCount);
    }
}

TEST(LineScan, TheFirstDamagedRecordOfTheFileIsTheOneNamed) {
    const CalendarDate day{2026, 6, 15};
    std::vector<fixture::Minute> minutes;
    for (int i = 0; i < 40; ++i) minutes.push_back({day, "09:" + history_test::twoDigits(i), "11", "12"});
    minutes[9].count = "1x";   // record 10
    minutes[33].count = "2y";  // record 34
    fixture::TempDir dir("line-scan-damage");
    fixture::writeLineTable(dir / "41272026.dbf", minutes);
    const auto& line = stats::lineSpecs()[0];
    const auto named = [](const std::function<void()>& read) {
        try {
            read();
            ADD_FAILURE() << "no error";
        } catch (const std::exception& e) {
            const std::string message = e.what();
            EXPECT_NE(message.find("(record 10 of"), std::string::npos) << message;
        }
    };
    named([&] {
        std::vector<history::ShiftRecords> shifts(1);
        history::scanLineShifts(dir.path(), line, {}, day, shifts);
    });
    named([&] {
        auto added = adders({}, line, day, 1);
        history::addLineShifts(dir.path(), line, {}, day, added);
    });
}

// COUNT and KOD in the forms other writers leave read as the whole numbers they are, kept
// values included: ' 26.' is 26 packs and '  52.' product 52, not 258 and 518.
TEST(LineScan, WholeNumbersInOtherWritersFormsReadAsThemselves) {
    const CalendarDate day{2026, 3, 16};
    const std::vector<std::pair<std::string, std::string>> forms = {{"52.", "26."},   {"52.  ", "26.   "},
                                                                    {"+52", "2.6E1"}, {"52.0", "026."},
                                                                    {"52", "26"},     {"  52.", " 26."},
                                                                    {"52", "26"}};
    std::vector<fixture::Minute> minutes;
    for (std::size_t i = 0; i < forms.size(); ++i)
        minutes.push_back({day, "09:" + history_test::twoDigits(static_cast<int>(i)), forms[i].first, forms[i].second});
    fixture::TempDir dir("line-scan-forms");
    fixture::writeLineTable(dir / "41272026.dbf", minutes);
    std::vector<history::ShiftRecords> shifts(1);
    history::scanLineShifts(dir.path(), stats::lineSpecs()[0], {}, day, shifts);
    ASSERT_EQ(shifts[0].ownDay.size(), forms.size());
    for (std::size_t i = 0; i < forms.size(); ++i) {
        EXPECT_EQ(shifts[0].ownDay[i].count, 26) << "'" << forms[i].second << "'";
        EXPECT_EQ(shifts[0].ownDay[i].Kod, 52) << "'" << forms[i].first << "'";
    }
}

// TIME texts next to the logger's HH:MM are taken as the board compares texts, with the minute
// only of a true HH:MM: the quick reading of HH:MM gives way to it for every other text.
TEST(LineScan, TimeTextsOtherThanHhMmAreComparedAsTexts) {
    const CalendarDate day{2026, 3, 16};
    const std::vector<std::string> times = {"07:59",
                                            "08:00",
                                            "20:30",
                                            "20:31",
                                            "8:00",
                                            "12:60",
                                            "12:6x",
                                            "1a:00",
                                            "24:00",
                                            "23:59",
                                            "09:5",
                                            "09:59:59",
                                            "1:00",
                                            " 9:00",
                                            "12:\x7f"
                                            "0",
                                            "19:/9",
                                            "19:90",
                                            "0:::0",
                                            "12:34 x",
                                            "",
                                            "12 34"};
    std::vector<fixture::Minute> minutes;
    for (std::size_t i = 0; i < times.size(); ++i) minutes.push_back({day, times[i], "11", std::to_string(i + 1)});
    fixture::TempDir dir("line-scan-times");
    fixture::writeLineTable(dir / "41272026.dbf", minutes);
    const history::ShiftHours shift{"08:00", "20:30"};
    std::vector<history::ShiftRecords> shifts(1);
    history::scanLineShifts(dir.path(), stats::lineSpecs()[0], shift, day, shifts);
    std::vector<std::tuple<std::int32_t, int>> expected, taken;
    for (std::size_t i = 0; i < times.size(); ++i) {
        std::string_view text = times[i];
        while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
        if (stats::atOrAfter(text, shift.fromText) && stats::atOrBefore(text, shift.toText))
            expected.emplace_back(static_cast<std::int32_t>(i + 1), uchet::minuteOfDay(text));
    }
    for (const auto& m : shifts[0].ownDay) taken.emplace_back(m.count, m.minute);
    EXPECT_EQ(taken, expected);
}

}  // namespace
