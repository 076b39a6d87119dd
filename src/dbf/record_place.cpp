#include "dbf/record_place.h"

#include <string_view>

#include "core/path_text.h"
#include "core/shown_text.h"
#include "dbf/ascii.h"
#include "dbf/field_value.h"

namespace dbf {

namespace {

const FieldInfo* fieldNamed(const TableFile& file, std::string_view name) {
    for (const FieldInfo& field : file.fields())
        if (equalsIgnoringCase(field.name, name)) return &field;
    return nullptr;
}

// The field's text; for a date that is no real date, its stored bytes without the padding.
std::string heldText(const FieldInfo* field, const char* record) {
    if (!field) return {};
    const std::string_view bytes(record + field->offset, field->length);
    std::string text = fieldText(*field, bytes);
    if (text.empty() && field->type == 'D') {
        const auto first = bytes.find_first_not_of(std::string_view(" \0", 2));
        const auto last = bytes.find_last_not_of(std::string_view(" \0", 2));
        if (first != std::string_view::npos) text = bytes.substr(first, last - first + 1);
    }
    return uchet::shownText(text);
}

}  // namespace

std::string recordPlace(const TableFile& file, const char* record, std::uint32_t recordNumber) {
    std::string place = "record " + std::to_string(recordNumber) + " of " + uchet::utf8Of(file.path());
    std::string when = heldText(fieldNamed(file, "DATE"), record);
    const std::string time = heldText(fieldNamed(file, "TIME"), record);
    if (!time.empty()) when += (when.empty() ? "" : " ") + time;
    if (!when.empty()) place += ", " + when;
    return place;
}

}  // namespace dbf
