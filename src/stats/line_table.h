#pragma once

#include <string>
#include <string_view>

namespace dbf {
class Table;
}

namespace stats {

// Gives a line's table component its setting: the data alias.
void setUpLineTable(dbf::Table& table);

// The yearly file of a line: the prefix, characters 7 to 10 of today's Date text (the year in
// dd.mm.yyyy) and ".dbf" — "41272011.dbf" on 15.06.2011.
std::string LineTableName(std::string_view tablePrefix, std::string_view todayText);

// Names the current year's table and opens it on the records of the dates from todayText down
// to endDateText, latest date first, standing on the first of them. A table left open by a
// failed pass is closed first.
void OpenLineTable(dbf::Table& table, std::string_view tablePrefix, std::string_view todayText,
                   std::string_view endDateText);

void CloseLineTable(dbf::Table& table);

}  // namespace stats
