#include "dbf/table.h"

#include "core/formats.h"
#include "dbf/ascii.h"
#include "dbf/field_value.h"
#include "dbf/find_table_file.h"
#include "dbf/open_table.h"
#include "dbf/record_place.h"
#include "dbf/table_file.h"

namespace dbf {

namespace {

constexpr char kDateType = 'D';

// The largest size_t, which no vector of fields can reach as an index.
constexpr std::size_t kNoField = static_cast<std::size_t>(-1);

// Found at every read of every record. A plain index rather than an optional: the optional's
// flag byte, stored and then loaded as part of a wider word, stalled this hot path.
std::size_t findField(const std::vector<FieldInfo>& fields, std::string_view name) {
    const std::uint64_t prefix = namePrefixOf(name);
    for (std::size_t i = 0; i < fields.size(); ++i) {  // the name as stored: the usual case
        const FieldInfo& f = fields[i];
        // The integer comparison settles most mismatches. Up to 8 bytes, prefix and length decide
        // alone; two 10-byte names that share their first 8 bytes need the full comparison.
        if (f.namePrefix == prefix && f.name.size() == name.size() && (name.size() <= 8 || f.name == name)) return i;
    }
    // Runs only when no field matched exactly, so exact spelling wins: with fields "Date" and
    // "DATE", the name "DATE" finds the second.
    for (std::size_t i = 0; i < fields.size(); ++i)
        if (equalsIgnoringCase(fields[i].name, name)) return i;
    return kNoField;
}

// A range key from its Date text; an empty text leaves that end of the range open.
std::optional<std::int32_t> rangeKey(std::string_view text) {
    // A text of blanks alone counts as empty too.
    const auto trimmed = text.find_first_not_of(' ');
    if (trimmed == std::string_view::npos) return std::nullopt;
    const auto date = uchet::boardFormats().readDate(text);
    if (!date) throw Error("'" + std::string(text) + "' is not a valid date");
    // Year first makes numeric order date order: 5 March 2024 becomes 20240305.
    return date->year * 10000 + date->month * 100 + date->day;
}

}  // namespace

// --- Field ---------------------------------------------------------------------------------

std::string_view Field::currentBytes() const { return table_->fieldBytes(index_); }

const std::string& Field::name() const { return table_->file().fields()[index_].name; }

void Field::failNumber(const std::string& problem) const {
    throw Error(table_->componentName() + ": Field '" + name() + "' " + problem + " (" +
                recordPlace(table_->file(), table_->currentRecord(), table_->currentRecordNumber()) + ")");
}

std::string Field::asString() const { return table_->text(index_); }

std::int32_t Field::asInteger() const {
    std::int32_t value = 0;
    const auto bytes = currentBytes();
    // failNumber throws, so a value that did not parse never reaches the caller.
    if (auto result = fieldInteger(table_->file().fields()[index_], bytes, value); !result.ok)
        failNumber(numberProblem(result, bytes));
    return value;
}

double Field::asFloat() const {
    double value = 0;
    const auto bytes = currentBytes();
    if (auto result = fieldFloat(table_->file().fields()[index_], bytes, value); !result.ok)
        failNumber(numberProblem(result, bytes));
    return value;
}

// --- Table ---------------------------------------------------------------------------------

Table::Table(std::string componentName, Session& session)
    : componentName_(std::move(componentName)), session_(session) {}

// Defined here, where OpenTable is a complete type; the header only declares it, and unique_ptr
// could not delete it there.
Table::~Table() = default;

void Table::fail(const std::string& message) const { throw Error(componentName_ + ": " + message); }

void Table::setTableName(std::string fileName) {
    if (open_) fail("Cannot perform this operation on an open dataset");
    tableName_ = std::move(fileName);
}

std::filesystem::path Table::resolveDirectory() const {
    return databaseName_.empty() ? std::filesystem::path() : session_.resolveAlias(databaseName_);
}

std::filesystem::path Table::resolveFile() const {
    if (tableName_.empty()) fail("Missing TableName property");
    // A directory fixed by useDirectory wins, and the session is then not asked at all.
    const std::filesystem::path directory = directory_ ? *directory_ : resolveDirectory();
    return findTableFile(directory / tableName_);  // a missing file is reported when read
}

void Table::open() {
    if (open_) return;
    // Errors in the name, alias or header are thrown before open_ is assigned, so a failed open
    // leaves the table closed.
    open_ = std::make_unique<OpenTable>(componentName_, TableFile(resolveFile()));
}

void Table::openDateRange(std::string_view keyField, std::string_view startText, std::string_view endText) {
    // Done before anything can throw: a bad field name or date leaves the table closed, not on its
    // former walk.
    close();
    TableFile file(resolveFile());
    const auto key = findField(file.fields(), keyField);
    if (key == kNoField) fail("Field '" + std::string(keyField) + "' not found");
    // Worded as the board has always said it, from the days of a date index.
    if (file.fields()[key].type != kDateType)
        fail("Index '" + std::string(keyField) + "' needs a date key field; '" + std::string(keyField) +
             "' is not one");
    // The start is the later end, since the walk runs backwards in time: "05.03.2024" and
    // "01.03.2024" give latest 20240305 and earliest 20240301.
    const DateRange range{key, rangeKey(startText), rangeKey(endText)};
    open_ = std::make_unique<OpenTable>(componentName_, std::move(file), range);
}

void Table::close() { open_.reset(); }

void Table::first() {
    if (!open_) fail("Cannot perform this operation on a closed dataset");
    open_->first();
}

void Table::next() {
    if (!open_) fail("Cannot perform this operation on a closed dataset");
    open_->next();
}

// A closed table counts as at its end, so a loop on eof() stops, while first and next would throw.
bool Table::eof() const { return !open_ || open_->eof(); }

Field Table::fieldByName(std::string_view name) const {
    if (!open_) fail("Cannot perform this operation on a closed dataset");
    const auto index = findField(open_->file().fields(), name);
    if (index == kNoField) fail("Field '" + std::string(name) + "' not found");
    return Field(open_.get(), index);
}

}  // namespace dbf
