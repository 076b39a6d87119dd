#include "stats/line_table.h"

#include "core/data_alias.h"
#include "dbf/table.h"

namespace stats {

void SetUpLineTable(dbf::Table& table) {
    table.setDatabaseName(uchet::kDataAlias);
    table.setReadOnly(true);
}

std::string LineTableName(std::string_view tablePrefix, std::string_view todayText) {
    constexpr std::size_t kYearAt = 6;  // characters 7 to 10 of dd.mm.yyyy
    constexpr std::size_t kYearLength = 4;
    std::string name(tablePrefix);
    if (todayText.size() > kYearAt) name += todayText.substr(kYearAt, kYearLength);
    name += ".dbf";
    return name;
}

void OpenLineTable(dbf::Table& table, std::string_view tablePrefix, std::string_view todayText,
                   std::string_view endDateText) {
    if (table.isActive()) table.close();
    table.setTableName(LineTableName(tablePrefix, todayText));
    // Reading the index list is the first touch of the file: a missing file fails here.
    bool hasDateIndex = false;
    for (const auto& name : table.indexNames()) {
        if (name == kDateIndex) hasDateIndex = true;
    }
    if (!hasDateIndex) table.addIndex(kDateIndex, "DATE", "DATE");
    table.setIndexName(kDateIndex);
    table.open();
    table.setRange(todayText, endDateText);
    table.first();
}

void CloseLineTable(dbf::Table& table) {
    table.close();
    table.deleteIndex(kDateIndex);
}

}  // namespace stats
