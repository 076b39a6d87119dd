// The table component: names, the DATE tag, ranges on it and the walk, as a refresh pass uses them.
#include "dbf_fixture.h"

namespace dbftest {
namespace {

using Texts = std::vector<std::string>;

// Three days stored out of order, with a deleted record and records of no real date.
std::string threeDays() {
    return dbfwrite::encodeTable(
        lineFields(), {
                          minute("20260314", "y-1"),  // yesterday
                          minute("20260315", "t-1"),  // today
                          minute("20260313", "b-1"),  // the day before yesterday
                          minute("20260315", "t-2"),
                          minute("20260314", "y-2"),
                          minute("20260315", "t-x", "3", "1", true),  // deleted
                          minute("", "blank"),
                          minute("20260230", "bad"),
                          minute("20260315", "t-3"),
                          minute("20260313", "b-2"),
                      });
}

// What OpenLineTable does, step by step.
void openOnRange(dbf::Table& t, const std::string& start, const std::string& end) {
    if (t.isActive()) t.close();
    bool hasDate = false;
    for (const auto& name : t.indexNames()) hasDate = hasDate || name == "DATE";
    if (!hasDate) t.addIndex("DATE", "DATE", "DATE");
    t.setIndexName("DATE");
    t.open();
    t.setRange(start, end);
    t.first();
}

TEST_F(TableTest, RangesOnTheDescendingDateTag) {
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
        {"14.03.2026", "15.03.2026", {}},  // start before end: nothing in a descending tag
        {"31.12.2026", "01.01.2026", {"t-1", "t-2", "t-3", "y-1", "y-2", "b-1", "b-2"}},
        {" 5.3.2026 ", "1.3.2026", {}},
        {"", "14.03.2026", {"t-1", "t-2", "t-3", "y-1", "y-2"}},  // an empty key leaves its end open
        {"", "", {"t-1", "t-2", "t-3", "y-1", "y-2", "b-1", "b-2"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.start) + ".." + c.end);
        auto& t = table("41272026.dbf");
        openOnRange(t, c.start, c.end);
        EXPECT_EQ(walk(t, "TIME"), c.walked);
        t.first();  // the range holds until the table closes
        EXPECT_EQ(walk(t, "TIME"), c.walked);
        t.close();
        t.deleteIndex("DATE");
    }
}

TEST_F(TableTest, TagOrderWithoutRangeAndAscendingTags) {
    write("t.dbf", threeDays());
    auto& t = table("t.dbf");
    t.addIndex("DATE", "DATE", "DATE");
    t.setIndexName("DATE");
    t.open();
    // Records of no real date come after every date.
    EXPECT_EQ(walk(t, "TIME"), (Texts{"t-1", "t-2", "t-3", "y-1", "y-2", "b-1", "b-2", "blank", "bad"}));
    t.close();

    t.addIndex("UP", "date", "");
    t.setIndexName("UP");
    t.open();
    t.setRange("14.03.2026", "15.03.2026");
    EXPECT_EQ(walk(t, "TIME"), (Texts{"y-1", "y-2", "t-1", "t-2", "t-3"}));
    t.close();

    t.setIndexName("");
    t.open();
    EXPECT_EQ(walk(t, "TIME").size(), 9u);
}

TEST_F(TableTest, TagLivesThroughAFailedWalkUntilTheNextPassDeletesIt) {
    write("41272026.dbf", threeDays());
    auto& t = table("41272026.dbf");
    EXPECT_EQ(t.indexNames(), Texts{});

    // A pass whose walk fails: the table stays open, ranged and tagged.
    openOnRange(t, "15.03.2026", "15.03.2026");
    EXPECT_EQ(errorOf([&] { t.fieldByName("WEIGHT").asInteger(); }), "TableUchet: Field 'WEIGHT' not found");
    EXPECT_TRUE(t.isActive());

    // The next pass closes it, finds the tag instead of adding a second, and deletes it at the end.
    EXPECT_EQ(t.indexNames(), Texts{"DATE"});
    openOnRange(t, "15.03.2026", "14.03.2026");
    EXPECT_EQ(walk(t, "TIME").size(), 5u);
    t.close();
    t.deleteIndex("DATE");
    EXPECT_EQ(t.indexNames(), Texts{});

    // Without the tag, neither an open on it nor a second delete can succeed.
    EXPECT_EQ(errorOf([&] { t.deleteIndex("DATE"); }), "TableUchet: Index does not exist. Index: DATE");
    t.setIndexName("DATE");
    EXPECT_EQ(errorOf([&] { t.open(); }), "TableUchet: Index does not exist. Index: DATE");
    EXPECT_FALSE(t.isActive());
}

TEST_F(TableTest, TagsBelongToTheFileNotTheComponent) {
    write("41272026.dbf", threeDays());
    write("47052026.dbf", threeDays());
    auto& first = table("41272026.dbf", "TableUchet");
    first.addIndex("DATE", "DATE", "DATE");
    EXPECT_EQ(table("41272026.dbf", "Other").indexNames(), Texts{"DATE"});
    EXPECT_EQ(table("47052026.dbf", "TableUchet1").indexNames(), Texts{});
    EXPECT_EQ(errorOf([&] { first.addIndex("DATE", "DATE", "DATE"); }), "TableUchet: Index already exists. Index: DATE");
    // Tags made by other software are used whatever their order.
    session.tagsOf(dir / "47052026.dbf").insert("DATE");
    auto& other = table("47052026.dbf", "TableUchet1");
    other.setIndexName("DATE");
    other.open();
    other.setRange("15.03.2026", "15.03.2026");
    EXPECT_EQ(walk(other, "TIME"), (Texts{"t-1", "t-2", "t-3"}));
}

TEST_F(TableTest, FindsFilesWhateverTheirLetterCase) {
    write("VOLUM.DBF", dbfwrite::encodeTable({{"KOD", 'N', 5, 0}}, {{{"1"}}}));
    write("41272026.DBF", threeDays());
    write("tarif.dbf", dbfwrite::encodeTable({{"KOD", 'N', 5, 0}}, {{{"3"}}}));
    write("Tarif.DBF", dbfwrite::encodeTable({{"KOD", 'N', 5, 0}}, {{{"4"}}}));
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
    // A tag follows the file, whichever spelling named it.
    table("41272026.dbf").addIndex("DATE", "DATE", "DATE");
    EXPECT_EQ(table("41272026.DBF").indexNames(), Texts{"DATE"});
    EXPECT_EQ(errorOf([&] { table("volum.dbf").addIndex("X", "KOD", ""); }),
              "TableUchet: Index 'X' needs a date key field; 'KOD' is not one");
}

TEST_F(TableTest, MisuseGivesComponentErrors) {
    write("t.dbf", threeDays());
    auto& t = table("t.dbf");
    EXPECT_TRUE(t.eof());
    EXPECT_EQ(errorOf([&] { t.next(); }), "TableUchet: Cannot perform this operation on a closed dataset");
    EXPECT_EQ(errorOf([&] { t.addIndex("DATE", "DAY", "DAY"); }), "TableUchet: Field 'DAY' not found");
    t.open();
    EXPECT_EQ(errorOf([&] { t.setTableName("x.dbf"); }), "TableUchet: Cannot perform this operation on an open dataset");
    EXPECT_EQ(errorOf([&] { t.addIndex("DATE", "DATE", "DATE"); }),
              "TableUchet: Cannot perform this operation on an open dataset");
    EXPECT_EQ(errorOf([&] { t.setRange("15.03.2026", "15.03.2026"); }), "TableUchet: No index currently active");
    t.close();
    t.addIndex("DATE", "DATE", "DATE");
    t.setIndexName("DATE");
    t.open();
    EXPECT_EQ(errorOf([&] { t.setRange("15.13.2026", "15.03.2026"); }), "'15.13.2026' is not a valid date");
    EXPECT_EQ(errorOf([&] { table("").open(); }), "TableUchet: Missing TableName property");
}

}  // namespace
}  // namespace dbftest
