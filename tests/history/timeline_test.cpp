// One shift minute by minute: every class of minute, the products with their names, the stops
// with the board's own lost profit, and a night running over midnight.
#include <algorithm>

#include <gtest/gtest.h>

#include "dbfwrite/dbf_writer.h"
#include "fixture_tables.h"
#include "history/timeline.h"
#include "refdata/reference_lists.h"
#include "stats/bottling_lines.h"

namespace {

using history::MinuteClass;
constexpr uchet::CalendarDate kDay{2026, 3, 10};
constexpr uchet::CalendarDate kNextDay{2026, 3, 11};
// Long after every shift of the fixture: all of them over.
constexpr uchet::LocalDateTime kLater{{2026, 4, 1}, {12, 0, 0, 0}};

refdata::ReferenceLists lists() {
    refdata::ReferenceLists lists;
    lists.volums.append({11, 1.5});
    lists.volums.append({12, 0.5});
    lists.tarifs.append({"", 11, 2.5});
    lists.tarifs.append({"", 12, 1.1});
    lists.tarifs.append({"", 1, 0.3});
    return lists;
}

class Timeline : public ::testing::Test {
protected:
    void SetUp() override {
        // W I I - I C W(+I) I I W, and a TIME that is no minute of the day.
        fixture::writeLineTable(dir_ / "41272026.dbf", {
                                                           {kDay, "09:59", "11", "30"},
                                                           {kDay, "10:00", "11", "20"},
                                                           {kDay, "10:01", "11", "0"},
                                                           {kDay, "10:02", "11", ""},
                                                           {kDay, "10:04", "11", "0"},
                                                           {kDay, "10:05", "1", "5"},
                                                           {kDay, "10:06", "12", "0"},
                                                           {kDay, "10:06", "12", "7"},
                                                           {kDay, "10:07", "99", "0"},
                                                           {kDay, "10:08", "99", "0"},
                                                           {kDay, "10:09", "12", "3"},
                                                           {kDay, "10:05:00", "12", "4"},
                                                           {kDay, "23:58", "11", "0"},
                                                           {kDay, "23:59", "11", "0"},
                                                           {kNextDay, "00:00", "11", "0"},
                                                           {kNextDay, "00:01", "11", "9"},
                                                       });
        fixture::writeLineTable(dir_ / "47052026.dbf", {});
        // Names as the logger writes them, and one in the Windows Cyrillic code page.
        const std::vector<dbfwrite::FieldSpec> fields = {{"KOD", 'N', 4, 0},
                                                         {"VOLUM", 'N', 8, 3},
                                                         {"NAME", 'C', 24, 0}};
        dbfwrite::writeFile(dir_ / "Volum.dbf",
                            dbfwrite::encodeTable(fields, {{{"11", "1.500", "Water 1.5 l x6"}},
                                                           {{"12", "0.500", "\xCA\xE2\xE0\xF1 0,5"}},
                                                           {{"11", "9.000", "not this one"}}}));
    }
    fixture::TempDir dir_{"timeline"};
};

TEST_F(Timeline, EveryMinuteHasItsClassAndEveryStopItsLoss) {
    const auto names = history::readProductNames(dir_.path());
    EXPECT_EQ(names.at(11), "Water 1.5 l x6");
    EXPECT_EQ(names.at(12), "Квас 0,5");
    const history::ShiftHours shift{"10:00", "10:09"};
    const auto detail = history::readShiftDetail(dir_.path(), lists(), names, kDay, shift, kLater);
    ASSERT_EQ(detail.cellCount(), 10);
    const auto& pet = detail.lines[0];
    using M = MinuteClass;
    EXPECT_EQ(pet.cells, (std::vector<M>{M::Working, M::Idle, M::Idle, M::NoRecord, M::Idle, M::Changeover, M::Working,
                                         M::Idle, M::Idle, M::Working}));
    EXPECT_EQ(detail.lines[1].cells, std::vector<M>(10, M::NoRecord));

    // In the order first bottled; the record at "10:05:00" counts, though it has no cell.
    ASSERT_EQ(pet.products.size(), 4u);
    const std::tuple<int, const char*, int, int> products[] = {{11, "Water 1.5 l x6", 20, 4},
                                                               {1, "смена продукта", 5, 1},
                                                               {12, "Квас 0,5", 14, 4},
                                                               {99, "", 0, 2}};
    for (std::size_t i = 0; i < 4; ++i) {
        const auto& [kod, name, packs, minutes] = products[i];
        SCOPED_TRACE(kod);
        EXPECT_EQ(pet.products[i].Kod, kod);
        EXPECT_EQ(pet.products[i].name, name);
        EXPECT_EQ(pet.products[i].Packs, packs);
        EXPECT_EQ(pet.products[i].minutes, minutes);
    }

    // 10:06's idle record is in the shift's lost profit but in no stop: its minute has a count.
    EXPECT_EQ(pet.idleOutsideStops, 1);
    EXPECT_EQ(detail.lines[1].idleOutsideStops, 0);

    // Each stop loses what the board shows for a window of just its minutes.
    ASSERT_EQ(pet.stops.size(), 3u);
    const std::tuple<const char*, const char*, int> stops[] = {{"10:01", "10:02", 2},
                                                               {"10:04", "10:04", 1},
                                                               {"10:07", "10:08", 2}};
    for (std::size_t i = 0; i < 3; ++i) {
        const auto& [from, to, minutes] = stops[i];
        SCOPED_TRACE(from);
        EXPECT_EQ(pet.stops[i].fromText, from);
        EXPECT_EQ(pet.stops[i].toText, to);
        EXPECT_EQ(pet.stops[i].minutes, minutes);
        const auto alone = history::readShiftDetail(dir_.path(), lists(), names, kDay, {from, to}, kLater);
        EXPECT_EQ(pet.stops[i].lostProfitText, alone.lines[0].figures.texts[5]);
    }
    EXPECT_EQ(pet.stops[0].lostProfitText, "126,38");  // two minutes of 25.277777777778 × 2.5
    EXPECT_EQ(pet.stops[2].lostProfitText, "0");       // a product without a tariff loses nothing

    // The shift's figures are the board's.
    EXPECT_EQ(pet.figures.texts[0], "39");     // 20 + 5 + 7 + 3 + 4
    EXPECT_EQ(pet.figures.texts[2], "00:04");  // counts of products other than 1, the 10:05:00 one too
    EXPECT_EQ(pet.figures.texts[3], "00:06");
}

TEST_F(Timeline, ANightRunsOverMidnight) {
    const auto detail = history::readShiftDetail(dir_.path(), lists(), {}, kNextDay, {"23:58", "00:01"}, kLater);
    ASSERT_EQ(detail.cellCount(), 4);
    using M = MinuteClass;
    EXPECT_EQ(detail.lines[0].cells, (std::vector<M>{M::Idle, M::Idle, M::Idle, M::Working}));
    EXPECT_EQ(detail.cellDate(1), kDay);
    EXPECT_EQ(detail.cellDate(2), kNextDay);
    EXPECT_EQ(detail.cellTime(2), "00:00");
    ASSERT_EQ(detail.lines[0].stops.size(), 1u);
    const auto& stop = detail.lines[0].stops[0];
    EXPECT_EQ(stop.fromText, "23:58");
    EXPECT_EQ(stop.toText, "00:00");
    EXPECT_EQ(stop.minutes, 3);
    EXPECT_EQ(detail.lines[0].products.size(), 1u);
    EXPECT_EQ(detail.lines[0].products[0].name, "");  // no names given
}

// While the window is open, the minutes after the moment are still to come, not missed: a
// minute without a record before the moment stays «нет записи».
TEST_F(Timeline, MinutesStillToComeAreNotMissedOnes) {
    using M = MinuteClass;
    const history::ShiftHours shift{"10:00", "10:09"};
    const auto at = [](uchet::CalendarDate date, int hour, int minute) {
        return uchet::LocalDateTime{date, {hour, minute, 30, 0}};
    };
    struct Case {
        const char* what;
        uchet::LocalDateTime now;
        bool running;
        int pastCells;  // cells before the moment's, its own included
    };
    const Case cases[] = {
        {"at 10:03", at(kDay, 10, 3), true, 4},
        {"in the last minute", at(kDay, 10, 9), true, 10},
        {"after the window", at(kDay, 10, 10), false, 10},
        {"before the window", at(kDay, 9, 59), false, 0},
        {"the day before", at(kDay.addDays(-1), 12, 0), false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto detail = history::readShiftDetail(dir_.path(), lists(), {}, kDay, shift, c.now);
        EXPECT_EQ(detail.running, c.running);
        // Линия 1 has no record at all.
        const auto& cells = detail.lines[1].cells;
        const auto firstToCome = std::find(cells.begin(), cells.end(), M::NotYet);
        EXPECT_EQ(firstToCome - cells.begin(), c.pastCells);
        EXPECT_TRUE(std::all_of(firstToCome, cells.end(), [](M m) { return m == M::NotYet; }));
    }
    // 10:03 itself has no record: missed, not to come; a record's minute keeps its class.
    const auto atThree = history::readShiftDetail(dir_.path(), lists(), {}, kDay, shift, at(kDay, 10, 3));
    EXPECT_EQ(atThree.lines[0].cells[3], M::NoRecord);
    EXPECT_EQ(atThree.lines[1].cells[3], M::NoRecord);
    EXPECT_EQ(atThree.lines[0].cells[9], M::Working);

    // A night: the evening before is the window's first part.
    const history::ShiftHours night{"23:58", "00:01"};
    const auto evening = history::readShiftDetail(dir_.path(), lists(), {}, kNextDay, night, at(kDay, 23, 59));
    EXPECT_TRUE(evening.running);
    EXPECT_EQ(evening.lines[1].cells, (std::vector<M>{M::NoRecord, M::NoRecord, M::NotYet, M::NotYet}));
}

}  // namespace
