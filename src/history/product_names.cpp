#include "history/product_names.h"

#include <memory>
#include <string_view>

#include "core/utf8.h"
#include "history/code_page.h"
#include "dbf/ascii.h"
#include "dbf/error.h"
#include "dbf/field_value.h"
#include "dbf/find_table_file.h"
#include "dbf/table_file.h"

namespace history {

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD

// A UTF-8 sequence's length from its lead byte as the form goes (F5 to F7 too, whose codes
// lie above U+10FFFF), or 0 for a byte no sequence starts with.
std::size_t sequenceLength(unsigned char lead) {
    if (lead >= 0xC0 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF7) return 4;
    return 0;
}

// Control characters (C0, DEL, C1) are not shown: a name is one line of plain text.
void appendShown(std::string& out, char32_t code) {
    if (code < 0x20 || (code >= 0x7F && code < 0xA0)) return;
    uchet::appendUtf8(out, code);
}

struct Utf8Reading {
    std::string text;           // invalid sequences as U+FFFD
    std::size_t sequences = 0;  // multi-byte sequences of the UTF-8 form, well-formed or not
    std::size_t strays = 0;     // bytes of 0x80 and over in no such sequence
};

// Reads `text` as UTF-8: a sequence of the UTF-8 form that is not well-formed (overlong, a
// surrogate, above U+10FFFF) becomes U+FFFD, and so does each stray byte.
Utf8Reading readUtf8(std::string_view text) {
    Utf8Reading reading;
    for (std::size_t i = 0; i < text.size();) {
        const std::string_view rest = text.substr(i);
        char32_t code = 0;
        if (const std::size_t length = uchet::utf8Sequence(rest, code)) {
            reading.sequences += length > 1;
            appendShown(reading.text, code);
            i += length;
            continue;
        }
        const std::size_t length = sequenceLength(static_cast<unsigned char>(rest[0]));
        bool formed = length > 0 && rest.size() >= length;
        for (std::size_t k = 1; formed && k < length; ++k)
            formed = (static_cast<unsigned char>(rest[k]) & 0xC0) == 0x80;
        reading.text.append(kReplacement);
        if (formed) {
            ++reading.sequences;
            i += length;
        } else {
            ++reading.strays;
            ++i;
        }
    }
    return reading;
}

// Reads `text` as Windows-1251 through the platform's converter: the whole code page, and
// U+FFFD for the one byte it leaves undefined (0x98).
std::string readWindows1251(std::string_view text) {
    std::string out;
    for (const char c : text) {
        if (const auto code = windows1251Character(static_cast<unsigned char>(c)))
            appendShown(out, *code);
        else
            out.append(kReplacement);
    }
    return out;
}

}  // namespace

std::string asUtf8(std::string_view text) {
    Utf8Reading utf8 = readUtf8(text);
    // Windows-1251 letters almost never make UTF-8 sequences, and a UTF-8 name with a damaged
    // byte still has more sequences than strays.
    if (utf8.strays == 0 || utf8.sequences > utf8.strays) return std::move(utf8.text);
    return readWindows1251(text);
}

ProductNames readProductNames(const std::filesystem::path& directory) {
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
            if (!text.empty()) names.try_emplace(code, asUtf8(text));
        }
    } catch (const dbf::Error&) {
        // No names: the codes alone are shown.
    }
    return names;
}

}  // namespace history
