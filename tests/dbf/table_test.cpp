// The table component: names, date ranges and the walk, as a refresh pass uses them.
#include "dbf_fixture.h"

namespace dbftest {
namespace {

using Texts = std::vector<std::string>;

// Three days stored out of order, with a deleted record and records of no real date.
std::string threeDays() {
    return dbfwrite::encodeTable(lineFields(), {
                                                   lineRecord("20260314", "y-1"),  // yesterday
                                                   lineRecord("20260315", "t-1"),  // today
                                                   lineRecord("20260313", "b-1"),  // the day before yesterday
                                                   lineRecord("20260315", "t-2"),
                                                   lineRecord("20260314", "y-2"),
                                                   lineRecord("20260315", "t-x", "3", "1", true),  // deleted
                                                   lineRecord("", "blank"),
                                                   lineRecord("20260230", "bad"),
                                                   lineRecord("20260315", "t-3"),
                                                   lineRecord("20260313", "b-2"),
                                               });
}

TEST_F(TableTest, DateRangesLatestFirst) {
    write("41272026.dbf", threeDays());
    const struct {
        const char* start;
        const char* end;
        Texts walked;
    } cases[] = {
        {"15.03.2026", "15.03.2026", {"t-1", "t-2", "t-3"}},
        {"15.03.2026", "14.03.2026", {"t-1", "t-2", "t-3", "y-1", "y-2"}},
        {"14.03.2026", "14.03.2026", {"y-1", "y-2"}},
        {"16.03.2026", "16.03.2026", {}},
        {"14.03.2026", "15.03.2026", {}},  // start before end: nothing
        {"31.12.2026", "01.01.2026", {"t-1", "t-2", "t-3", "y-1", "y-2", "b-1", "b-2"}},
        {" 5.3.2026 ", "1.3.2026", {}},
        {"", "14.03.2026", {"t-1", "t-2", "t-3", "y-1", "y-2"}},      // an empty text leaves its end open
        {"", "", {"t-1", "t-2", "t-3", "y-1", "y-2", "b-1", "b-2"}},  // a record of no real date is in none
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.start) + ".." + c.end);
        auto& t = table("41272026.dbf");
        t.openDateRange("DATE", c.start, c.end);
        EXPECT_EQ(walk(t, "TIME"), c.walked);
        t.first();  // the range holds until the table closes
        EXPECT_EQ(walk(t, "TIME"), c.walked);
        t.close();
        t.open();  // then the table opens in record order again
        EXPECT_EQ(walk(t, "TIME").size(), 9u);
        t.close();
    }
}

TEST_F(TableTest, ARangeOpenedOnAnOpenTableStartsAfresh) {
    write("41272026.dbf", threeDays());
    auto& t = table("41272026.dbf");
    // A walk that fails leaves the table open, on its range.
    t.openDateRange("date", "15.03.2026", "15.03.2026");
    EXPECT_EQ(errorOf([&] { t.fieldByName("WEIGHT").asInteger(); }), "TableUchet: Field 'WEIGHT' not found");
    EXPECT_TRUE(t.isActive());
    t.openDateRange("DATE", "15.03.2026", "14.03.2026");
    EXPECT_EQ(walk(t, "TIME").size(), 5u);
}

TEST_F(TableTest, FindsFilesWhateverTheirLetterCase) {
    write("VOLUM.DBF", dbfwrite::encodeTable({{"KOD", 'N', 5, 0}}, {{{"1"}}}));
    write("41272026.DBF", threeDays());
    write("tarif.dbf", dbfwrite::encodeTable({{"KOD", 'N', 5, 0}}, {{{"3"}}}));
    write("Tarif.DBF", dbfwrite::encodeTable({{"KOD", 'N', 5, 0}}, {{{"4"}}}));
    if (std::distance(std::filesystem::directory_iterator(dir_), std::filesystem::directory_iterator()) < 4)
        GTEST_SKIP() << "this file system folds letter case (Windows): tarif.dbf and Tarif.DBF are one file";
    const struct {
        const char* name;
        int kod;
    } cases[] = {{"Volum.dbf", 1}, {"41272026.dbf", 3}, {"Tarif.DBF", 4}, {"tarif.dbf", 3}, {"TARIF.dbf", 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto& t = table(c.name);
        t.open();
        EXPECT_EQ(t.fieldByName("KOD").asInteger(), c.kod);
    }
    table("41272026.DBF").openDateRange("DATE", "15.03.2026", "15.03.2026");
}

TEST_F(TableTest, MisuseGivesComponentErrors) {
    write("t.dbf", threeDays());
    auto& t = table("t.dbf");
    EXPECT_TRUE(t.eof());
    EXPECT_EQ(errorOf([&] { t.next(); }), "TableUchet: Cannot perform this operation on a closed dataset");
    EXPECT_EQ(errorOf([&] { t.openDateRange("DAY", "15.03.2026", "15.03.2026"); }),
              "TableUchet: Field 'DAY' not found");
    EXPECT_EQ(errorOf([&] { t.openDateRange("KOD", "15.03.2026", "15.03.2026"); }),
              "TableUchet: Index 'KOD' needs a date key field; 'KOD' is not one");
    EXPECT_EQ(errorOf([&] { t.openDateRange("DATE", "15.13.2026", "15.03.2026"); }),
              "'15.13.2026' is not a valid date");
    EXPECT_FALSE(t.isActive());
    t.open();
    EXPECT_EQ(errorOf([&] { t.setTableName("x.dbf"); }),
              "TableUchet: Cannot perform this operation on an open dataset");
    EXPECT_EQ(errorOf([&] { table("").open(); }), "TableUchet: Missing TableName property");
}

}  // namespace
}  // namespace dbftest
