#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>

namespace history {

// Product names by code, for people: the board itself reads only KOD and VOLUM of Volum.dbf,
// but the logger's table (and many a plant's) also keeps a NAME. The first row of a code wins,
// as for its volume.
using ProductNames = std::map<std::int32_t, std::string>;

// The names in Volum.dbf's NAME field, in UTF-8 (a name that is not UTF-8 is read as the
// Windows Cyrillic code page, which Russian dBASE tools write). Empty when the table or the
// field is missing or cannot be read: names are a help, never a reason to fail.
ProductNames readProductNames(const std::filesystem::path& directory);

// A name as UTF-8 to show: read as UTF-8 when it is (an invalid sequence in it becomes
// U+FFFD), else as Windows-1251; control characters are left out.
std::string asUtf8(std::string_view text);

}  // namespace history
