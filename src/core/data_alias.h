#pragma once

namespace uchet {

// The alias under which the table layer finds the directory of all four tables.
inline constexpr const char* kDataAlias = "Tolm";

}  // namespace uchet
