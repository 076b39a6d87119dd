#include "core/json_string.h"

#include "core/shown_text.h"
#include "core/utf8.h"

namespace uchet {

namespace {

// A byte written as it is: printable ASCII but the quote and the backslash.
bool isPlain(unsigned char c) { return c >= 0x20 && c < 0x7F && c != '"' && c != '\\'; }

}  // namespace

void appendJsonString(std::string& out, std::string_view text) {
    out.push_back('"');
    while (!text.empty()) {
        // A run of bytes that stay as they are goes in at once.
        std::size_t plain = 0;
        while (plain < text.size() && isPlain(static_cast<unsigned char>(text[plain]))) ++plain;
        if (plain != 0) {
            out.append(text.data(), plain);
            text.remove_prefix(plain);
            continue;
        }
        const auto c = static_cast<unsigned char>(text.front());
        if (c < 0x80) {
            if (c == '"' || c == '\\') {
                out.push_back('\\');
                out.push_back(static_cast<char>(c));
            } else if (c == '\n') {
                out.append("\\n");
            } else if (c < 0x20 || c == 0x7F) {
                out.append("\\u00");
                appendHexDigits(out, c);
            } else {
                out.push_back(static_cast<char>(c));
            }
            text.remove_prefix(1);
            continue;
        }
        char32_t code = 0;
        if (const std::size_t length = utf8Sequence(text, code); length != 0) {
            out.append(text.substr(0, length));
            text.remove_prefix(length);
        } else {
            out.append("\xEF\xBF\xBD");
            text.remove_prefix(1);
        }
    }
    out.push_back('"');
}

std::string jsonString(std::string_view text) {
    std::string out;
    appendJsonString(out, text);
    return out;
}

}  // namespace uchet
