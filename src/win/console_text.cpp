#include "win/console_text.h"

#include <windows.h>

#include "win/wide_text.h"

namespace win {
namespace {

bool usable(HANDLE handle) { return handle != nullptr && handle != INVALID_HANDLE_VALUE; }

bool writeTo(DWORD which, const std::string& text) {
    const HANDLE handle = GetStdHandle(which);
    if (!usable(handle)) return false;
    DWORD mode = 0;
    if (GetConsoleMode(handle, &mode)) {
        const std::wstring wide = wideText(text);
        DWORD written = 0;
        return WriteConsoleW(handle, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr) != 0;
    }
    DWORD written = 0;
    return WriteFile(handle, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) != 0;
}

}  // namespace

bool attachParentConsole() {
    if (usable(GetStdHandle(STD_OUTPUT_HANDLE)) || usable(GetStdHandle(STD_ERROR_HANDLE))) return true;
    if (!AttachConsole(ATTACH_PARENT_PROCESS)) return false;
    const HANDLE console = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                       nullptr, OPEN_EXISTING, 0, nullptr);
    if (!usable(console)) return false;
    SetStdHandle(STD_OUTPUT_HANDLE, console);
    SetStdHandle(STD_ERROR_HANDLE, console);
    return true;
}

bool writeStandardOutput(const std::string& text) { return writeTo(STD_OUTPUT_HANDLE, text); }
bool writeStandardError(const std::string& text) { return writeTo(STD_ERROR_HANDLE, text); }

void tell(const std::string& text, bool error) {
    if (error ? writeStandardError(text) : writeStandardOutput(text)) return;
    MessageBoxW(nullptr, wideText(text).c_str(), L"uchet", MB_OK | (error ? MB_ICONERROR : MB_ICONINFORMATION));
}

}  // namespace win
