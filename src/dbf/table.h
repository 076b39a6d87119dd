#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "dbf/error.h"
#include "dbf/session.h"

namespace dbf {

class OpenTable;  // the state of an open table (file, header, fields, walk order)

// One field of the current record, valid until the table moves or closes.
class Field {
public:
    // D: the Date text dd.mm.yyyy ("" when blank or not a real date); C: the text without
    // trailing blanks; N/F: the value as stored, blanks trimmed ("" when blank); L: "T"/"F"/"".
    std::string asString() const;
    // N/F (and C holding a number): 32-bit signed; a blank value gives 0.
    std::int32_t asInteger() const;
    // N/F: the decimal text rounded correctly to the nearest double; a blank value gives 0.
    double asFloat() const;

    const std::string& name() const;

private:
    friend class Table;
    Field(OpenTable* table, std::size_t index) : table_(table), index_(index) {}
    std::string_view currentBytes() const;
    [[noreturn]] void failNumber(const std::string& problem) const;
    OpenTable* table_;
    std::size_t index_;
};

// A table component: names a dBASE file within an alias's directory and walks its records,
// read-only and shared. Records marked deleted are never visited.
class Table {
public:
    Table(std::string componentName, Session& session);
    ~Table();
    Table(const Table&) = delete;
    Table& operator=(const Table&) = delete;

    const std::string& componentName() const { return componentName_; }

    void setDatabaseName(std::string alias) { databaseName_ = std::move(alias); }
    const std::string& databaseName() const { return databaseName_; }
    void setReadOnly(bool readOnly) { readOnly_ = readOnly; }
    bool readOnly() const { return readOnly_; }

    // The file within the alias directory. Only while closed. Matched exactly first, then
    // without regard to letter case.
    void setTableName(std::string fileName);
    const std::string& tableName() const { return tableName_; }

    bool isActive() const { return open_ != nullptr; }

    // Opens read-only and shared: in record order, or in the order of the selected index.
    void open();
    // Closes; the range and the position end with it. Closing a closed table does nothing.
    void close();

    // The names of the indexes the table has now (IndexDefs.Update + names). Reads the file,
    // so a missing file fails here.
    std::vector<std::string> indexNames();
    // Adds a tag (only while closed). fields and descFields name one field each; descending
    // when descFields names the key field.
    void addIndex(const std::string& name, const std::string& fields, const std::string& descFields);
    // Removes a tag (only while closed); "Index does not exist. Index: <name>" when there is none.
    void deleteIndex(const std::string& name);
    // The index the next open walks by ("" for record order).
    void setIndexName(std::string name) { indexName_ = std::move(name); }
    const std::string& indexName() const { return indexName_; }

    // EditRangeStart/EditRangeEnd with the key's DATE set from Date texts, then ApplyRange:
    // from then on the table holds the records whose key lies from start to end in index
    // order, both included, and stands on the first of them. Needs an open table with an index.
    void setRange(std::string_view startKeyText, std::string_view endKeyText);

    void first();
    void next();
    bool eof() const;

    // "<component>: Field '<name>' not found" when the table has no such field.
    Field fieldByName(std::string_view name) const;

private:
    [[noreturn]] void fail(const std::string& message) const;  // "<component>: <message>"
    std::filesystem::path resolveFile() const;

    std::string componentName_;
    Session& session_;
    std::string databaseName_;
    bool readOnly_ = true;
    std::string tableName_;
    std::string indexName_;
    std::unique_ptr<OpenTable> open_;
};

}  // namespace dbf
