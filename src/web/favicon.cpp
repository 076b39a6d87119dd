#include "web/favicon.h"

#include <array>
#include <charconv>
#include <cstdint>
#include <map>
#include <optional>
#include <string_view>

#include "board/uchet_icon.xpm"

namespace web {
namespace {

using Rgba = std::array<std::uint8_t, 4>;

void appendLittleEndian(std::string& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

std::optional<Rgba> xpmColour(std::string_view text) {
    if (text == "None") return Rgba{0, 0, 0, 0};
    if (text.size() != 7 || text[0] != '#') return std::nullopt;
    std::uint32_t rgb = 0;
    const auto [end, error] = std::from_chars(text.data() + 1, text.data() + 7, rgb, 16);
    if (error != std::errc{} || end != text.data() + 7) return std::nullopt;
    return Rgba{static_cast<std::uint8_t>(rgb >> 16), static_cast<std::uint8_t>(rgb >> 8),
                static_cast<std::uint8_t>(rgb), 0xFF};
}

// The XPM as an ICO file: a 32-bit BGRA image, bottom row first, and the mask of its
// transparent pixels. Empty when the XPM is not of the simple form ours is (one character per
// pixel, colours given as "c #RRGGBB" or "c None").
std::string makeIco(const char* const* xpm, std::size_t lineCount) {
    int width = 0, height = 0, colours = 0, perPixel = 0;
    const std::string_view header = xpm[0];
    std::array<int*, 4> fields{&width, &height, &colours, &perPixel};
    std::size_t at = 0;
    for (int* field : fields) {
        while (at < header.size() && header[at] == ' ') ++at;
        const auto [end, error] = std::from_chars(header.data() + at, header.data() + header.size(), *field);
        if (error != std::errc{}) return {};
        at = static_cast<std::size_t>(end - header.data());
    }
    if (perPixel != 1 || width <= 0 || width > 256 || height <= 0 || height > 256 || colours <= 0 ||
        lineCount != static_cast<std::size_t>(1 + colours + height)) {
        return {};
    }
    std::map<char, Rgba> palette;
    for (int i = 0; i < colours; ++i) {
        const std::string_view line = xpm[1 + i];
        if (line.size() < 5 || line.substr(1, 3) != " c ") return {};
        const std::optional<Rgba> colour = xpmColour(line.substr(4));
        if (!colour) return {};
        palette[line[0]] = *colour;
    }

    const auto w = static_cast<std::uint32_t>(width);
    const auto h = static_cast<std::uint32_t>(height);
    const std::uint32_t maskRowBytes = (w + 31) / 32 * 4;
    const std::uint32_t imageBytes = 40 + w * h * 4 + maskRowBytes * h;
    std::string ico;
    appendLittleEndian(ico, 0, 2);  // ICONDIR: reserved, type 1 (icon), one image
    appendLittleEndian(ico, 1, 2);
    appendLittleEndian(ico, 1, 2);
    ico.push_back(static_cast<char>(w == 256 ? 0 : w));  // ICONDIRENTRY
    ico.push_back(static_cast<char>(h == 256 ? 0 : h));
    appendLittleEndian(ico, 0, 2);  // no palette, reserved
    appendLittleEndian(ico, 1, 2);  // planes
    appendLittleEndian(ico, 32, 2);
    appendLittleEndian(ico, imageBytes, 4);
    appendLittleEndian(ico, 6 + 16, 4);
    appendLittleEndian(ico, 40, 4);  // BITMAPINFOHEADER; the height counts the mask too
    appendLittleEndian(ico, w, 4);
    appendLittleEndian(ico, h * 2, 4);
    appendLittleEndian(ico, 1, 2);
    appendLittleEndian(ico, 32, 2);
    appendLittleEndian(ico, 0, 4);  // uncompressed
    appendLittleEndian(ico, w * h * 4 + maskRowBytes * h, 4);
    for (int i = 0; i < 4; ++i) appendLittleEndian(ico, 0, 4);

    std::string mask;
    for (int y = height - 1; y >= 0; --y) {  // bottom row first
        const std::string_view row = xpm[1 + colours + y];
        if (row.size() != w) return {};
        std::string maskRow(maskRowBytes, '\0');
        for (std::uint32_t x = 0; x < w; ++x) {
            const auto found = palette.find(row[x]);
            if (found == palette.end()) return {};
            const Rgba& c = found->second;
            ico.push_back(static_cast<char>(c[2]));
            ico.push_back(static_cast<char>(c[1]));
            ico.push_back(static_cast<char>(c[0]));
            ico.push_back(static_cast<char>(c[3]));
            if (c[3] == 0) maskRow[x / 8] = static_cast<char>(maskRow[x / 8] | (0x80 >> (x % 8)));
        }
        mask += maskRow;
    }
    return ico + mask;
}

}  // namespace

const std::string& faviconIco() {
    static const std::string kIco = makeIco(uchet_icon_xpm, std::size(uchet_icon_xpm));
    return kIco;
}

}  // namespace web
