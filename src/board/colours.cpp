#include "board/colours.h"

namespace board {

std::optional<Rgb> fixedColour(layout::Fill fill) {
    switch (fill) {
        case layout::Fill::Header: return Rgb{255, 204, 153};
        case layout::Fill::Pet12: return Rgb{0, 192, 192};
        case layout::Fill::Line1: return Rgb{204, 255, 204};
        case layout::Fill::ButtonFace: break;
    }
    return std::nullopt;
}

std::optional<Rgb> fixedColour(layout::Ink ink) {
    switch (ink) {
        case layout::Ink::Blue: return Rgb{0, 0, 255};
        case layout::Ink::Red: return Rgb{255, 0, 0};
        case layout::Ink::WindowText: break;
    }
    return std::nullopt;
}

}  // namespace board
