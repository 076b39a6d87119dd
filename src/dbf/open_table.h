#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dbf/table_file.h"

namespace dbf {

// The records of a date range: those whose date field lies from `latest` back to `earliest`
// (yyyymmdd numbers, both included; nullopt leaves that end open).
struct DateRange {
    std::size_t keyField = 0;  // a D field
    std::optional<std::int32_t> latest;
    std::optional<std::int32_t> earliest;
};

// The state of an open table: the file, the walk order and the current record.
//
// Memory stays well below the size of the file: record order needs no list at all; a date
// range keeps only the record numbers inside it (4 bytes each), found by one sequential pass
// over the file that looks at nothing but each record's flag and key bytes. Records are read
// on demand.
class OpenTable {
public:
    // In record order.
    OpenTable(std::string componentName, TableFile file);
    // The records of the range, latest date first, records of one date in file order.
    OpenTable(std::string componentName, TableFile file, const DateRange& range);

    const std::string& componentName() const { return componentName_; }
    const TableFile& file() const { return file_; }

    void first();
    void next();
    bool eof() const { return atEnd_; }

    // The bytes of the current record, or of one of its fields; throw "No current record" at the end.
    const char* currentRecord();
    std::string_view fieldBytes(std::size_t field);
    // The field's text (see fieldText); the last date text made is kept, since the records
    // of a walk share their few dates.
    std::string text(std::size_t field);
    // 1-based, as dBASE counts records.
    std::uint32_t currentRecordNumber() const { return current_ + 1; }

private:
    // Record numbers of the live records whose key lies in [low, high], latest key first,
    // then file order.
    void buildOrder(std::size_t keyField, std::int32_t low, std::int32_t high);
    void settle();  // moves current_ to the record at position_ in the walk, or to the end
    const char* record(std::uint32_t recordNumber);

    std::string componentName_;
    TableFile file_;
    bool ranged_ = false;

    std::vector<std::uint32_t> order_;
    std::size_t position_ = 0;   // in order_ (a range) ...
    std::uint32_t current_ = 0;  // ... and the record it names; in record order the walk itself
    bool atEnd_ = false;

    char lastDateBytes_[8] = {};
    std::string lastDateText_;  // the text of lastDateBytes_, or empty when none is kept
    bool lastDateKept_ = false;

    // Records read ahead of the walk.
    std::vector<char> cache_;
    std::uint32_t cacheFirst_ = 0;
    std::uint32_t cacheCount_ = 0;
};

}  // namespace dbf
