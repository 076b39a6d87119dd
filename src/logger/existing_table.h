#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "dbfwrite/dbf_writer.h"

namespace logger {

// What the logger must know of a table it is about to append to.
struct TableTail {
    std::uint32_t recordCount = 0;
    // DATE and TIME of the last record, as stored ("20261231", "23:59"); empty when no record.
    std::string lastDate;
    std::string lastTime;
};

// Reads the header (with the table layer's reader) and the last record of an existing table and
// checks that its fields are exactly `fields` and that the file holds every record its header
// counts. Throws std::runtime_error naming the file and what is wrong.
TableTail readTableTail(const std::filesystem::path& path, const std::vector<dbfwrite::FieldSpec>& fields);

}  // namespace logger
