#include "history/product_names.h"

#include <memory>
#include <string_view>

#include "dbf/ascii.h"
#include "dbf/error.h"
#include "dbf/field_value.h"
#include "dbf/find_table_file.h"
#include "dbf/table_file.h"

namespace history {

namespace {

bool IsUtf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        std::size_t n = 0;  // continuation bytes
        if (c >= 0x80) {
            if (c >= 0xC2 && c <= 0xDF) n = 1;
            else if ((c & 0xF0) == 0xE0) n = 2;
            else if (c >= 0xF0 && c <= 0xF4) n = 3;
            else return false;
        }
        if (text.size() - i < n + 1) return false;
        for (std::size_t k = 1; k <= n; ++k)
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
        i += n + 1;
    }
    return true;
}

void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

}  // namespace

std::string AsUtf8(std::string_view text) {
    if (IsUtf8(text)) return std::string(text);
    std::string out;
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x80) AppendUtf8(out, c);
        else if (c >= 0xC0) AppendUtf8(out, 0x410 + (c - 0xC0));  // А..я
        else if (c == 0xA8) AppendUtf8(out, 0x401);               // Ё
        else if (c == 0xB8) AppendUtf8(out, 0x451);               // ё
        else out.push_back('?');
    }
    return out;
}

ProductNames ReadProductNames(const std::filesystem::path& directory) {
    ProductNames names;
    try {
        dbf::TableFile file(dbf::findTableFile(directory / "Volum.dbf"));
        const auto& fields = file.fields();
        const dbf::FieldInfo* kod = nullptr;
        const dbf::FieldInfo* name = nullptr;
        for (const auto& f : fields) {
            if (!kod && dbf::equalsIgnoringCase(f.name, "KOD")) kod = &f;
            if (!name && dbf::equalsIgnoringCase(f.name, "NAME")) name = &f;
        }
        if (!kod || !name) return names;
        const std::uint32_t length = file.recordLength();
        const std::unique_ptr<char[]> record(new char[length]);
        for (std::uint32_t i = 0; i < file.recordCount(); ++i) {
            file.readRecords(i, 1, record.get());
            if (!dbf::isLiveRecord(record.get())) continue;
            std::int32_t code = 0;
            if (!dbf::fieldInteger(*kod, std::string_view(record.get() + kod->offset, kod->length), code).ok) continue;
            const std::string text = dbf::fieldText(*name, std::string_view(record.get() + name->offset, name->length));
            if (!text.empty()) names.try_emplace(code, AsUtf8(text));
        }
    } catch (const dbf::Error&) {
        // No names: the codes alone are shown.
    }
    return names;
}

}  // namespace history
