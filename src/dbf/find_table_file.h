#pragma once

#include <filesystem>
#include <string>

namespace dbf {

// The file of a table name within a directory: the name exactly as written when such a file
// exists, else the first file, in name order, whose name matches without regard to letter case
// (tables copied from Windows often come as VOLUM.DBF); the name as written when none matches,
// to be reported as missing when read.
std::filesystem::path FindTableFile(const std::filesystem::path& directory, const std::string& fileName);

}  // namespace dbf
