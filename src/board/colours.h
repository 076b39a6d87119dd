#pragma once

#include <cstdint>
#include <optional>

#include "board/layout.h"

namespace board {

struct Rgb {
    std::uint8_t red, green, blue;
};

// The board's own colours as the layout names them. The system colours (the button face
// behind the panels, the window text of the captions) have no fixed value: nullopt, and each
// front end takes its platform's.
std::optional<Rgb> fixedColour(layout::Fill fill);
std::optional<Rgb> fixedColour(layout::Ink ink);

}  // namespace board
