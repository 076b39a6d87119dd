#pragma once

// A small dBASE writer: what the demo logger writes and what the tests build their fixture
// files with. The board itself never writes a table.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/calendar.h"

namespace dbfwrite {

// Header flavours: dBASE III (32-byte field descriptors) and level 7 (48-byte descriptors).
enum class Flavour { dBase3, dBase7 };

struct FieldSpec {
    std::string name;  // up to 10 characters (31 for level 7)
    char type = 'C';   // C, D, N, F, L, or any other letter (stored as text)
    std::uint8_t length = 1;
    std::uint8_t decimals = 0;
};

// One record's values as texts: C is padded with blanks, N/F right-aligned, D takes
// "YYYYMMDD" (or use dateValue()), "" leaves the field blank. A value longer than its field is
// cut to the field's length.
struct Record {
    std::vector<std::string> values;
    bool deleted = false;
};

std::string dateValue(uchet::CalendarDate date);
// A number as dBASE stores it, "1.500" for (1.5, 3): fixed places after a ".", never the
// machine's decimal separator.
std::string decimalValue(double value, int places);

// The bytes of a whole table: header, descriptors, terminator, records, end-of-file mark.
std::string encodeTable(const std::vector<FieldSpec>& fields, const std::vector<Record>& records,
                        Flavour flavour = Flavour::dBase3, uchet::CalendarDate lastUpdate = {2026, 1, 1});

// Encodes one record as it stands in the file (deletion flag first).
std::string encodeRecord(const std::vector<FieldSpec>& fields, const Record& record);

void writeFile(const std::filesystem::path& path, const std::string& bytes);

// Appends to a table file the way a logger does: the record goes in first, then the header's
// record count is raised. Creates the file with the given fields when it does not exist.
class Appender {
public:
    Appender(std::filesystem::path path, std::vector<FieldSpec> fields, Flavour flavour = Flavour::dBase3);

    void append(const Record& record, uchet::CalendarDate today);
    std::uint32_t recordCount() const { return count_; }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
    std::vector<FieldSpec> fields_;
    std::uint32_t headerLength_ = 0;
    std::uint32_t recordLength_ = 0;
    std::uint32_t count_ = 0;
};

}  // namespace dbfwrite
