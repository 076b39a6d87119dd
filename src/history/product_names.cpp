#include "history/product_names.h"

#include <iconv.h>

#include <memory>
#include <string_view>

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
std::size_t SequenceLength(unsigned char lead) {
    if (lead >= 0xC0 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF7) return 4;
    return 0;
}

void AppendUtf8(std::string& out, char32_t code) {
    if (code < 0x80) {
        out.push_back(static_cast<char>(code));
    } else if (code < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (code >> 6)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else if (code < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (code >> 12)));
        out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (code >> 18)));
        out.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    }
}

// Control characters (C0, DEL, C1) are not shown: a name is one line of plain text.
void AppendShown(std::string& out, char32_t code) {
    if (code < 0x20 || (code >= 0x7F && code < 0xA0)) return;
    AppendUtf8(out, code);
}

struct Utf8Reading {
    std::string text;          // invalid sequences as U+FFFD
    std::size_t sequences = 0;  // bytes of 0x80 and over that stand in sequences of the UTF-8 form
    std::size_t strays = 0;     // bytes of 0x80 and over that do not
};

// Reads `text` as UTF-8: a sequence of the right form whose code is overlong, a surrogate or
// above U+10FFFF becomes U+FFFD, and so does each stray byte.
Utf8Reading ReadUtf8(std::string_view text) {
    Utf8Reading reading;
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        if (lead < 0x80) {
            AppendShown(reading.text, lead);
            ++i;
            continue;
        }
        const std::size_t length = SequenceLength(lead);
        bool formed = length > 0 && text.size() - i >= length;
        char32_t code = length == 2 ? lead & 0x1Fu : length == 3 ? lead & 0x0Fu : lead & 0x07u;
        for (std::size_t k = 1; formed && k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            formed = (next & 0xC0) == 0x80;
            code = (code << 6) | (next & 0x3Fu);
        }
        if (!formed) {
            ++reading.strays;
            reading.text.append(kReplacement);
            ++i;
            continue;
        }
        ++reading.sequences;
        const char32_t least = length == 2 ? 0x80 : length == 3 ? 0x800 : 0x10000;
        if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
            reading.text.append(kReplacement);
        } else {
            AppendShown(reading.text, code);
        }
        i += length;
    }
    return reading;
}

// Reads `text` as Windows-1251 through the C library's converter: the whole code page, and
// U+FFFD for the one byte it leaves undefined (0x98).
std::string ReadWindows1251(std::string_view text) {
    const iconv_t converter = iconv_open("UTF-32LE", "CP1251");
    if (converter == reinterpret_cast<iconv_t>(-1)) return ReadUtf8(text).text;  // no converter: never seen
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char in = text[i];
        char* inPointer = &in;
        std::size_t inLeft = 1;
        unsigned char code[4] = {};
        char* outPointer = reinterpret_cast<char*>(code);
        std::size_t outLeft = sizeof code;
        if (iconv(converter, &inPointer, &inLeft, &outPointer, &outLeft) == static_cast<std::size_t>(-1) ||
            outLeft != 0) {
            out.append(kReplacement);
            continue;
        }
        AppendShown(out, static_cast<char32_t>(code[0] | code[1] << 8 | code[2] << 16 | code[3] << 24));
    }
    iconv_close(converter);
    return out;
}

}  // namespace

std::string AsUtf8(std::string_view text) {
    Utf8Reading utf8 = ReadUtf8(text);
    // Windows-1251 letters almost never make UTF-8 sequences, and a UTF-8 name with a damaged
    // byte still has more sequences than strays.
    if (utf8.strays == 0 || utf8.sequences > utf8.strays) return std::move(utf8.text);
    return ReadWindows1251(text);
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
