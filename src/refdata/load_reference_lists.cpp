#include "core/data_alias.h"
#include "dbf/table.h"
#include "refdata/reference_lists.h"

namespace refdata {

namespace {

constexpr const char* kVolumFile = "Volum.dbf";
constexpr const char* kTarifFile = "Tarif.DBF";

void setUp(dbf::Table& table, const char* fileName) {
    if (table.isActive()) table.close();
    table.setDatabaseName(uchet::kDataAlias);
    table.setTableName(fileName);
}

}  // namespace

void loadReferenceLists(dbf::Table& tableVolum, dbf::Table& tableTarif, ReferenceLists& lists) {
    // A row joins its list only once all its fields are read, so an error keeps whole rows only.
    lists.volums.clear();
    setUp(tableVolum, kVolumFile);
    // One reading of the alias files for both tables.
    const std::filesystem::path directory = tableVolum.resolveDirectory();
    tableVolum.useDirectory(directory);
    tableVolum.open();
    tableVolum.first();
    while (!tableVolum.eof()) {
        TVolum row;
        row.Kod = tableVolum.fieldByName("KOD").asInteger();
        row.Volum = tableVolum.fieldByName("VOLUM").asFloat();
        lists.volums.append(row);
        tableVolum.next();
    }
    tableVolum.close();

    lists.tarifs.clear();
    setUp(tableTarif, kTarifFile);
    tableTarif.useDirectory(directory);
    tableTarif.open();
    tableTarif.first();
    while (!tableTarif.eof()) {
        TTarif row;
        row.BegDat = tableTarif.fieldByName("BEGDAT").asString();
        row.Kod = tableTarif.fieldByName("KOD").asInteger();
        row.Tarif = tableTarif.fieldByName("TARIF").asFloat();
        lists.tarifs.append(row);
        tableTarif.next();
    }
    tableTarif.close();
}

}  // namespace refdata
