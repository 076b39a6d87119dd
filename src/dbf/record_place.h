#pragma once

#include <cstdint>
#include <string>

#include "dbf/table_file.h"

namespace dbf {

// How a message names one record of a table: "record 238218 of /srv/47052026.dbf", followed,
// where the table has DATE and TIME fields, by their texts as the record holds them
// ("…, 15.06.2026 10:17"), so that whoever reads it can tell which day and minute, and so
// which shift, to look at. A date that is no real date is shown as its stored bytes; bytes a
// terminal would act on are shown as escapes.
std::string recordPlace(const TableFile& file, const char* record, std::uint32_t recordNumber);

}  // namespace dbf
