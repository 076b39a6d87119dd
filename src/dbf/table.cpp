#include "dbf/table.h"

#include <algorithm>
#include <system_error>

#include "core/formats.h"
#include "dbf/ascii.h"
#include "dbf/field_value.h"
#include "dbf/open_table.h"
#include "dbf/table_file.h"

namespace dbf {

namespace {

constexpr char kDateType = 'D';

constexpr std::size_t kNoField = static_cast<std::size_t>(-1);

// Found at every read of every record. A plain index rather than an optional: the optional's
// flag byte, stored and then loaded as part of a wider word, stalled this hot path.
std::size_t findField(const std::vector<FieldInfo>& fields, std::string_view name) {
    const std::uint64_t prefix = namePrefixOf(name);
    for (std::size_t i = 0; i < fields.size(); ++i) {  // the name as stored: the usual case
        const FieldInfo& f = fields[i];
        if (f.namePrefix == prefix && f.name.size() == name.size() && (name.size() <= 8 || f.name == name)) return i;
    }
    for (std::size_t i = 0; i < fields.size(); ++i)
        if (equalsIgnoringCase(fields[i].name, name)) return i;
    return kNoField;
}

// A range key from its Date text; an empty text leaves that end of the range open.
std::optional<std::int32_t> rangeKey(std::string_view text) {
    const auto trimmed = text.find_first_not_of(' ');
    if (trimmed == std::string_view::npos) return std::nullopt;
    const auto date = uchet::boardFormats().readDate(text);
    if (!date) throw Error("'" + std::string(text) + "' is not a valid date");
    return date->year * 10000 + date->month * 100 + date->day;
}

}  // namespace

// --- Field ---------------------------------------------------------------------------------

std::string_view Field::currentBytes() const { return table_->fieldBytes(index_); }

const std::string& Field::name() const { return table_->file().fields()[index_].name; }

void Field::failNumber(const std::string& problem) const {
    throw Error(table_->componentName() + ": Field '" + name() + "' " + problem + " (record " +
                std::to_string(table_->currentRecordNumber()) + " of " + table_->file().path().string() + ")");
}

std::string Field::asString() const { return table_->text(index_); }

std::int32_t Field::asInteger() const {
    std::int32_t value = 0;
    const auto bytes = currentBytes();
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
    const std::filesystem::path directory = directory_ ? *directory_ : resolveDirectory();
    const std::filesystem::path wanted = directory / tableName_;
    std::error_code ec;
    // The name itself, not what it leads to: a dangling link is there, and is reported as one.
    if (std::filesystem::exists(std::filesystem::symlink_status(wanted, ec))) return wanted;

    // Files copied from Windows often change letter case (VOLUM.DBF); take the first match
    // in name order so that the choice does not depend on the directory's listing order.
    const auto parent = wanted.has_parent_path() ? wanted.parent_path() : std::filesystem::path(".");
    const std::string name = wanted.filename().string();
    std::vector<std::string> matches;
    for (auto it = std::filesystem::directory_iterator(parent, ec); !ec && it != std::filesystem::directory_iterator();
         it.increment(ec)) {
        const std::string candidate = it->path().filename().string();
        if (equalsIgnoringCase(candidate, name)) matches.push_back(candidate);
    }
    if (matches.empty()) return wanted;  // reported as missing when read
    return (wanted.has_parent_path() ? wanted.parent_path() : std::filesystem::path()) /
           *std::min_element(matches.begin(), matches.end());
}

void Table::open() {
    if (open_) return;
    auto path = resolveFile();
    TableFile file(path);
    std::optional<TagOrder> order;
    if (!indexName_.empty()) {
        if (!session_.tagsOf(path).contains(indexName_)) fail("Index does not exist. Index: " + indexName_);
        const IndexTag tag = session_.tagDefinition(path, indexName_);
        const auto key = findField(file.fields(), tag.keyField);
        if (key == kNoField) fail("Field '" + tag.keyField + "' not found");
        if (file.fields()[key].type != kDateType)
            fail("Index '" + indexName_ + "' needs a date key field; '" + tag.keyField + "' is not one");
        order = TagOrder{key, tag.descending};
    }
    open_ = std::make_unique<OpenTable>(componentName_, std::move(file), order);
}

void Table::close() { open_.reset(); }

std::vector<std::string> Table::indexNames() {
    auto path = resolveFile();
    TableFile file(path);  // the header must be sound, and a missing file fails here
    const auto& tags = session_.tagsOf(path);
    return std::vector<std::string>(tags.begin(), tags.end());
}

void Table::addIndex(const std::string& name, const std::string& fields, const std::string& descFields) {
    if (open_) fail("Cannot perform this operation on an open dataset");
    if (name.empty()) fail("Index name is empty");
    auto path = resolveFile();
    TableFile file(path);
    const auto key = findField(file.fields(), fields);
    if (key == kNoField) fail("Field '" + fields + "' not found");
    if (file.fields()[key].type != kDateType)
        fail("Index '" + name + "' needs a date key field; '" + fields + "' is not one");
    if (!descFields.empty() && !equalsIgnoringCase(descFields, fields))
        fail("Descending field '" + descFields + "' is not the key field of index '" + name + "'");
    if (session_.tagsOf(path).contains(name)) fail("Index already exists. Index: " + name);
    session_.addTag(path, name, IndexTag{file.fields()[key].name, !descFields.empty()});
}

void Table::deleteIndex(const std::string& name) {
    if (open_) fail("Cannot perform this operation on an open dataset");
    auto path = resolveFile();
    TableFile file(path);  // a missing file is reported as such, not as a missing index
    if (!session_.removeTag(path, name)) fail("Index does not exist. Index: " + name);
}

void Table::setRange(std::string_view startKeyText, std::string_view endKeyText) {
    if (!open_) fail("Cannot perform this operation on a closed dataset");
    if (!open_->hasTagOrder()) fail("No index currently active");
    const auto start = rangeKey(startKeyText);
    const auto end = rangeKey(endKeyText);
    open_->setRange(start, end);
}

void Table::first() {
    if (!open_) fail("Cannot perform this operation on a closed dataset");
    open_->first();
}

void Table::next() {
    if (!open_) fail("Cannot perform this operation on a closed dataset");
    open_->next();
}

bool Table::eof() const { return !open_ || open_->eof(); }

Field Table::fieldByName(std::string_view name) const {
    if (!open_) fail("Cannot perform this operation on a closed dataset");
    const auto index = findField(open_->file().fields(), name);
    if (index == kNoField) fail("Field '" + std::string(name) + "' not found");
    return Field(open_.get(), index);
}

}  // namespace dbf
