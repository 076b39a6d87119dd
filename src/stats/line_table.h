#pragma once

#include <string>
#include <string_view>

namespace dbf { class Table; }

namespace stats {

// The name of the tag that orders a line table by date, latest first, for one pass.
inline constexpr const char* kDateIndex = "DATE";

// Gives a line's table component its settings: the data alias, read-only.
void SetUpLineTable(dbf::Table& table);

// The yearly file of a line: the prefix, characters 7 to 10 of today's Date text (the year in
// dd.mm.yyyy) and ".dbf" — "41272011.dbf" on 15.06.2011.
std::string LineTableName(std::string_view tablePrefix, std::string_view todayText);

// Names the current year's table, gives it the descending DATE tag unless it already lists one
// (a failed pass may have left it), opens it on the dates from todayText down to endDateText
// and stands on the first record. A table left open by a failed pass is closed first.
void OpenLineTable(dbf::Table& table, std::string_view tablePrefix, std::string_view todayText,
                   std::string_view endDateText);

// Closes the table and deletes its DATE tag, also one that OpenLineTable found rather than made.
void CloseLineTable(dbf::Table& table);

}  // namespace stats
