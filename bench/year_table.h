#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>

#include "refdata/reference_lists.h"

namespace bench {

// A year of one line's minute records for the benchmarks: one a minute, the product changing
// every hour among ten codes (firstCode, firstCode + 100, ... firstCode + 900) in an order
// set by seed, the packs given by record number (0 for the year's first minute).
void writeYearTable(const std::filesystem::path& file, int year, int seed, std::int32_t firstCode,
                    const std::function<std::uint32_t(std::uint32_t record)>& packs);

// The reference lists of a year table's ten products: a volume each, a tariff in force always
// and one from the first of a month of the year on.
refdata::ReferenceLists yearLists(int year, std::int32_t firstCode);

// Volum.dbf and Tarif.DBF of the lists, for timing a whole program on the data.
void writeReferenceTables(const std::filesystem::path& directory, const refdata::ReferenceLists& lists);

}  // namespace bench
