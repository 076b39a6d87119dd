/*
 * Copies bytes into text fit for display, turning what is not printable into hexadecimal escapes.
 * shownText walks the input once: printable ASCII is copied directly, and utf8Sequence judges
 * everything from 0x80 up.
 */
#include "core/shown_text.h"

#include "core/utf8.h"

namespace uchet {

void appendHexDigits(std::string& out, unsigned char byte, HexLetters letters) {
    const char* const digits = letters == HexLetters::Capital ? "0123456789ABCDEF" : "0123456789abcdef";
    out += digits[byte >> 4];
    out += digits[byte & 0xF];
}

void appendHexEscape(std::string& out, unsigned char byte) {
    out += "\\x";
    appendHexDigits(out, byte);
}

std::string shownText(std::string_view bytes, LineBreaks lineBreaks) {
    std::string out;
    out.reserve(bytes.size());
    std::size_t i = 0;
    while (i < bytes.size()) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        if (byte >= 0x20 && byte < 0x7F) {
            out += static_cast<char>(byte);
            ++i;
            continue;
        }
        if (byte == '\n' && lineBreaks == LineBreaks::Kept) {
            out += '\n';
            ++i;
            continue;
        }
        char32_t code = 0;
        const std::size_t length = byte >= 0x80 ? utf8Sequence(bytes.substr(i), code) : 0;
        // U+0080 to U+009F are well-formed UTF-8 but still control characters, hence the bound
        // 0xA0: U+0085, stored as C2 85, is shown as "\xc2\x85".
        if (length == 0 || code < 0xA0) {  // a control character or a byte of a broken sequence
            if (length == 0) {
                appendHexEscape(out, byte);
                // Only one byte is skipped, so a good character right after a broken one is still
                // recognised.
                ++i;
            } else {
                for (std::size_t k = 0; k < length; ++k) appendHexEscape(out, static_cast<unsigned char>(bytes[i + k]));
                i += length;
            }
            continue;
        }
        out.append(bytes.substr(i, length));
        i += length;
    }
    return out;
}

}  // namespace uchet
