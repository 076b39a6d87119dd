#include <windows.h>

#include "history/code_page.h"

namespace history {

std::optional<char32_t> windows1251Character(unsigned char byte) {
    const char in = static_cast<char>(byte);
    wchar_t out = 0;
    if (MultiByteToWideChar(1251, MB_ERR_INVALID_CHARS, &in, 1, &out, 1) != 1) return std::nullopt;
    // Windows gives the undefined byte 0x98 as the C1 control U+0098; no defined byte of the
    // code page stands for a C1 control.
    if (out >= 0x80 && out < 0xA0) return std::nullopt;
    return static_cast<char32_t>(out);
}

}  // namespace history
