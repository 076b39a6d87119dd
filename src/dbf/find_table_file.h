#pragma once

#include <filesystem>

namespace dbf {

// The file a table name stands for: `wanted` itself when it exists, else the file of its
// directory whose name matches without regard to (ASCII) letter case, the first in name order
// so that the choice does not depend on the directory's listing order; `wanted` when there is
// none. Tables copied from Windows often change letter case (VOLUM.DBF).
std::filesystem::path findTableFile(const std::filesystem::path& wanted);

}  // namespace dbf
