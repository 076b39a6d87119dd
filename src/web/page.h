#pragma once

// The board as a web page, built from the board's layout table: the same panels and labels,
// placed, coloured and captioned as in the window. The page holds no inline style or script
// (the Content-Security-Policy allows only the service's own files).

#include <string>

namespace web {

// `assetQuery` is appended to the page's own links ("" or "?token=…", already encoded).
std::string pageHtml(const std::string& assetQuery);
// The layout's places, sizes, colours and fonts; @font-face rules when the faces are served.
std::string boardCss(const std::string& assetQuery, bool servesFonts);
// The page's script (plain JavaScript, no framework).
const std::string& boardScript();

// The board's stage on the page: the window and the status line under it.
inline constexpr int kStatusLineHeight = 22;

}  // namespace web
