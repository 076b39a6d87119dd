#include "stats/line_table.h"

#include "core/data_alias.h"
#include "dbf/table.h"

namespace stats {

void setUpLineTable(dbf::Table& table) { table.setDatabaseName(uchet::kDataAlias); }

std::string LineTableName(std::string_view tablePrefix, std::string_view todayText) {
    constexpr std::size_t kYearAt = 6;  // characters 7 to 10 of dd.mm.yyyy
    constexpr std::size_t kYearLength = 4;
    std::string name(tablePrefix);
    // A text of six characters or fewer adds no year; the check also keeps substr from throwing on
    // a start past the end.
    if (todayText.size() > kYearAt) name += todayText.substr(kYearAt, kYearLength);
    name += ".dbf";
    return name;
}

void OpenLineTable(dbf::Table& table, std::string_view tablePrefix, std::string_view todayText,
                   std::string_view endDateText) {
    table.close();
    table.setTableName(LineTableName(tablePrefix, todayText));
    table.openDateRange("DATE", todayText, endDateText);
}

void CloseLineTable(dbf::Table& table) { table.close(); }

}  // namespace stats
