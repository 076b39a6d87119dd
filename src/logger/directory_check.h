#pragma once

#include <filesystem>

namespace logger {

// Whether the logger may write into dataDir at all, decided before it writes anything there
// (no demo reference table, no new year's table, not even the directory): dataDir is missing
// or a directory, and every line table in it (4127YYYY.dbf or 4705YYYY.dbf of any year, in any
// letter case) is one the logger made and can go on appending to. Throws std::runtime_error
// naming the file and the reason otherwise.
void checkDataDirectory(const std::filesystem::path& dataDir);

}  // namespace logger
