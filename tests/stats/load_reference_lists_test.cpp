#include <gtest/gtest.h>

#include "core/data_alias.h"
#include "dbf/session.h"
#include "dbf/table.h"
#include "fixture_tables.h"
#include "refdata/reference_lists.h"

namespace {

struct LoadFixture {
    fixture::TempDir dir{"refdata"};
    dbf::Session session{std::vector<std::filesystem::path>{}};
    dbf::Table tableVolum{"TableVolum", session};
    dbf::Table tableTarif{"TableTarif", session};
    refdata::ReferenceLists lists;

    LoadFixture() { session.setAliasDirectory(uchet::kDataAlias, dir.path()); }
    void load() { refdata::loadReferenceLists(tableVolum, tableTarif, lists); }
};

}  // namespace

TEST(LoadReferenceLists, ReadsBothTablesInRecordOrder) {
    LoadFixture f;
    fixture::writeVolums(f.dir / "Volum.dbf", {{"5", "0.5"}, {"6", "9", true}, {"", ""}, {"5", "1.25"}});
    // Letter case of the file name is matched loosely when the exact name is not there.
    fixture::writeTarifs(f.dir / "tarif.dbf",
                         {{"20110615", "5", "2.5"}, {"", "6", "0.0100"}, {"20110101", "7", "3", true}});
    f.load();
    const auto& volums = f.lists.volums.rows();
    ASSERT_EQ(volums.size(), 3u);  // the deleted row is skipped, duplicates kept
    EXPECT_EQ(volums[0].Kod, 5);
    EXPECT_EQ(volums[0].Volum, 0.5);
    EXPECT_EQ(volums[1].Kod, 0);  // blank fields read as 0
    EXPECT_EQ(volums[1].Volum, 0);
    EXPECT_EQ(volums[2].Volum, 1.25);
    const auto& tarifs = f.lists.tarifs.rows();
    ASSERT_EQ(tarifs.size(), 2u);
    EXPECT_EQ(tarifs[0].BegDat, "15.06.2011");
    EXPECT_EQ(tarifs[0].Tarif, 2.5);
    EXPECT_EQ(tarifs[1].BegDat, "");
    EXPECT_EQ(tarifs[1].Tarif, 0.01);
    EXPECT_FALSE(f.tableVolum.isActive());
    EXPECT_FALSE(f.tableTarif.isActive());
}

TEST(LoadReferenceLists, AnErrorKeepsWhatWasReadBeforeIt) {
    {
        LoadFixture f;  // no Volum.dbf: nothing is loaded
        fixture::writeTarifs(f.dir / "Tarif.DBF", {{"", "5", "2.5"}});
        EXPECT_THROW(f.load(), dbf::Error);
        EXPECT_EQ(f.lists.volums.count(), 0u);
        EXPECT_EQ(f.lists.tarifs.count(), 0u);
    }
    {
        LoadFixture f;  // Tarif.DBF without TARIF: the volumes stay, the table stays open
        fixture::writeVolums(f.dir / "Volum.dbf", {{"5", "0.5"}});
        fixture::writeTarifs(f.dir / "Tarif.DBF", {{"", "5", ""}}, /*withTarif=*/false);
        try {
            f.load();
            FAIL();
        } catch (const dbf::Error& e) {
            EXPECT_STREQ(e.what(), "TableTarif: Field 'TARIF' not found");
        }
        EXPECT_EQ(f.lists.volums.count(), 1u);
        EXPECT_EQ(f.lists.tarifs.count(), 0u);
        EXPECT_TRUE(f.tableTarif.isActive());
    }
}
