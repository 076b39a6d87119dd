#include <iconv.h>

#include "history/code_page.h"

namespace history {

std::optional<char32_t> windows1251Character(unsigned char byte) {
    const iconv_t converter = iconv_open("UTF-32LE", "CP1251");
    if (converter == reinterpret_cast<iconv_t>(-1)) return std::nullopt;  // no converter: never seen
    char in = static_cast<char>(byte);
    char* inPointer = &in;
    std::size_t inLeft = 1;
    unsigned char code[4] = {};
    char* outPointer = reinterpret_cast<char*>(code);
    std::size_t outLeft = sizeof code;
    const bool converted =
        iconv(converter, &inPointer, &inLeft, &outPointer, &outLeft) != static_cast<std::size_t>(-1) && outLeft == 0;
    iconv_close(converter);
    if (!converted) return std::nullopt;
    return static_cast<char32_t>(code[0] | code[1] << 8 | code[2] << 16 | code[3] << 24);
}

}  // namespace history
