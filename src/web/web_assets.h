#pragma once

// The page's fixed files, compiled into the program from assets/ (nothing is read at run time).

namespace web {

const char* BaseStyle();   // assets/board_base.css
const char* ScriptText();  // assets/board.js

}  // namespace web
