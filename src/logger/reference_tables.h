#pragma once

#include <filesystem>
#include <vector>

#include "core/calendar.h"

namespace logger {

// Writes demo Volum.dbf and Tarif.DBF into dataDir, each only when the directory has no table
// of that name (in any letter case). The tariffs are dated around `around`, the first day the
// demo history covers: base tariffs from the year before, a raise shortly before, one row with
// a blank start date, and one tariff that starts in the future. Returns the files written.
std::vector<std::filesystem::path> writeDemoReferenceTables(const std::filesystem::path& dataDir,
                                                            uchet::CalendarDate around);

}  // namespace logger
