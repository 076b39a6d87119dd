#pragma once

#include <optional>

namespace history {

// The character a byte stands for in Windows-1251, through the platform's own converter (the C
// library's iconv on POSIX, MultiByteToWideChar on Windows); nullopt for the byte the code page
// leaves undefined (0x98). One implementation per platform (code_page_posix.cpp,
// code_page_windows.cpp).
std::optional<char32_t> windows1251Character(unsigned char byte);

}  // namespace history
