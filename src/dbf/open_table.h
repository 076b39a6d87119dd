#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dbf/table_file.h"

namespace dbf {

// The order an open table walks in when it was opened on a tag.
struct TagOrder {
    std::size_t keyField = 0;  // a D field
    bool descending = true;
};

// The state of an open table: the file, the walk order and the current record.
//
// Memory stays well below the size of the file: record order needs no list at all; a tag
// order is a list of record numbers (4 bytes each) made only when the walk starts, and a
// range keeps only the record numbers inside it, found by one sequential pass over the file
// that looks at nothing but each record's flag and key bytes. Records are read on demand.
class OpenTable {
public:
    OpenTable(std::string componentName, TableFile file, std::optional<TagOrder> order);

    const std::string& componentName() const { return componentName_; }
    const TableFile& file() const { return file_; }
    bool hasTagOrder() const { return tagOrder_.has_value(); }

    // Key bounds as yyyymmdd numbers, in index order (start first); nullopt for an open end.
    void setRange(std::optional<std::int32_t> startKey, std::optional<std::int32_t> endKey);

    void first();
    void next();
    bool eof();

    // The bytes of a field of the current record; throws "No current record" at the end.
    std::string_view fieldBytes(std::size_t field);
    // The field's text (see fieldText); the last date text made is kept, since the records
    // of a walk share their few dates.
    std::string text(std::size_t field);
    // 1-based, as dBASE counts records.
    std::uint32_t currentRecordNumber() const { return current_ + 1; }

private:
    // Record numbers of the live records whose key lies in [low, high] (all live records
    // when unbounded), ordered by the tag: by key, then file order.
    void buildOrder(std::optional<std::int32_t> low, std::optional<std::int32_t> high, bool bounded);
    void settle();  // moves current_ to the record at position_ in the walk, or to the end
    const char* record(std::uint32_t recordNumber);

    std::string componentName_;
    TableFile file_;
    std::optional<TagOrder> tagOrder_;

    bool orderReady_ = false;
    std::vector<std::uint32_t> order_;
    std::size_t position_ = 0;  // in order_ (tag order) ...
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
