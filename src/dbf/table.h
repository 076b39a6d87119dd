#pragma once

#include <cstdint>
#include <memory>
#include <optional>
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
// read-only and shared, in record order or by a date range. Records marked deleted are never
// visited.
class Table {
public:
    Table(std::string componentName, Session& session);
    ~Table();
    Table(const Table&) = delete;
    Table& operator=(const Table&) = delete;

    void setDatabaseName(std::string alias) { databaseName_ = std::move(alias); }

    // The directory DatabaseName stands for now; reads the alias files (throws as the session's
    // resolveAlias does). An empty path (the working directory) when no alias is named.
    std::filesystem::path resolveDirectory() const;
    // Fixes the directory the table's file is looked up in, resolved once by the caller for a
    // stretch of work (a pass, the start-up loading), so that the alias files are read once and
    // every table of the stretch sees the same directory. Until then, and after
    // useDirectory(nullopt), DatabaseName is resolved at each touch of the file.
    void useDirectory(std::optional<std::filesystem::path> directory) { directory_ = std::move(directory); }

    // The file within the alias directory. Only while closed. Matched exactly first, then
    // without regard to letter case.
    void setTableName(std::string fileName);

    bool isActive() const { return open_ != nullptr; }

    // Opens read-only and shared, in record order. Opening an open table does nothing.
    void open();
    // Opens on the live records whose date field keyField lies from the date startText back
    // to endText (Date texts, both included; an empty text leaves that end open): latest date
    // first, records of one date in file order, standing on the first of them. A table still
    // open (from a failed walk) is closed first.
    void openDateRange(std::string_view keyField, std::string_view startText, std::string_view endText);
    // Closes; the range and the position end with it. Closing a closed table does nothing.
    void close();

    void first();
    void next();
    bool eof() const;

    // "<component>: Field '<name>' not found" when the table has no such field.
    Field fieldByName(std::string_view name) const;

    // The file the table opens, in the directory in use (useDirectory) or DatabaseName's.
    std::filesystem::path resolveFile() const;

private:
    [[noreturn]] void fail(const std::string& message) const;  // "<component>: <message>"

    std::string componentName_;
    Session& session_;
    std::string databaseName_;
    std::optional<std::filesystem::path> directory_;
    std::string tableName_;
    std::unique_ptr<OpenTable> open_;
};

}  // namespace dbf
