#pragma once

// The board's own icon (the XPM the window uses, compiled in) as /favicon.ico, so that a
// browser tab shows the board's picture rather than asking in vain on every page load.

#include <string>

namespace web {

// An ICO file of one 32-bit image, made once from the XPM; empty if the XPM cannot be read.
const std::string& faviconIco();

}  // namespace web
