// A yearly table read in parts side by side gives the shifts exactly the records, in exactly
// the order, that one read from start to end gives, and fails on the same record.
#include <gtest/gtest.h>

#include <tuple>

#include "generated_plant.h"
#include "history/line_scan.h"

namespace {

using uchet::CalendarDate;

using Taken = std::vector<std::tuple<std::int32_t, std::int32_t, std::int16_t>>;

Taken flat(const std::vector<history::TakenMinute>& minutes) {
    Taken flat;
    for (const auto& m : minutes) flat.emplace_back(m.Kod, m.count, m.minute);
    return flat;
}

std::vector<history::ShiftRecords> scan(const std::filesystem::path& dir, const stats::LineSpec& line,
                                        const history::ShiftHours& shift, CalendarDate first, int days,
                                        const history::ScanSharing& sharing) {
    std::vector<history::ShiftRecords> shifts(static_cast<std::size_t>(days));
    history::scanLineShifts(dir, line, shift, first, shifts, sharing);
    return shifts;
}

TEST(LineScan, InPartsTheRecordsAndTheirOrderAreTheWholeScans) {
    std::vector<CalendarDate> days;
    for (CalendarDate d{2025, 12, 27}; d <= CalendarDate{2026, 1, 3}; d = d.addDays(1)) days.push_back(d);
    for (CalendarDate d{2026, 2, 26}; d <= CalendarDate{2026, 3, 2}; d = d.addDays(1)) days.push_back(d);
    fixture::TempDir dir("line-scan-parts");
    // Strays of the day before and after, deleted and repeated minutes fall on the parts' seams.
    history_test::writePlant(dir, history_test::generatePlant(days, 20261222));

    const CalendarDate first{2025, 12, 28};
    const int dayCount = static_cast<int>(CalendarDate{2026, 3, 2}.dayNumber() - first.dayNumber()) + 1;
    const history::ShiftHours shifts[] = {{"08:00", "20:30"}, {"20:00", "08:00"}, {"00:00", "23:59"}};
    const history::ScanSharing sharings[] = {{2, 1}, {3, 1}, {4, 1}, {7, 1000}, {4, 1 << 30}};
    for (const auto& line : stats::lineSpecs()) {
        for (const auto& shift : shifts) {
            const auto whole = scan(dir.path(), line, shift, first, dayCount, {1, 1});
            std::size_t taken = 0;
            for (const auto& s : whole) taken += s.ownDay.size() + s.dayBefore.size();
            ASSERT_GT(taken, 5000u) << "the plant has too few records to show anything";
            for (const auto& sharing : sharings) {
                SCOPED_TRACE(std::string(line.TablePrefix) + " " + shift.text() + " threads " +
                             std::to_string(sharing.threads) + " per part " + std::to_string(sharing.recordsPerPart));
                const auto parts = scan(dir.path(), line, shift, first, dayCount, sharing);
                for (std::size_t d = 0; d < whole.size(); ++d) {
                    EXPECT_EQ(flat(parts[d].ownDay), flat(whole[d].ownDay)) << "day " << d;
                    EXPECT_EQ(flat(parts[d].dayBefore), flat(whole[d].dayBefore)) << "day " << d;
                }
            }
        }
    }
}

TEST(LineScan, InPartsTheFirstDamagedRecordOfTheFileIsTheOneNamed) {
    const CalendarDate day{2026, 6, 15};
    std::vector<fixture::Minute> minutes;
    for (int i = 0; i < 40; ++i) minutes.push_back({day, "09:" + history_test::twoDigits(i), "11", "12"});
    minutes[9].count = "1x";   // record 10
    minutes[33].count = "2y";  // record 34, in a later part
    fixture::TempDir dir("line-scan-damage");
    fixture::writeLineTable(dir / "41272026.dbf", minutes);
    const auto& line = stats::lineSpecs()[0];
    for (const history::ScanSharing sharing : {history::ScanSharing{1, 1}, history::ScanSharing{4, 1}}) {
        std::vector<history::ShiftRecords> shifts(1);
        try {
            history::scanLineShifts(dir.path(), line, {}, day, shifts, sharing);
            ADD_FAILURE() << "no error";
        } catch (const std::exception& e) {
            const std::string message = e.what();
            EXPECT_NE(message.find("(record 10 of"), std::string::npos) << message;
        }
    }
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

}  // namespace
