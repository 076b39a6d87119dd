#pragma once

// The page's fixed files, compiled into the program from assets/ (nothing is read at run time).

namespace web {

const char* baseStyle();   // assets/board_base.css
const char* scriptText();  // assets/board.js

}  // namespace web
