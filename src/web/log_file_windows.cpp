#include <windows.h>

#include <algorithm>

#include "core/path_text.h"
#include "web/log_file.h"

namespace web::log_file {
namespace {

HANDLE handleOf(File file) { return reinterpret_cast<HANDLE>(file); }

std::string errorWords(DWORD error) { return "Windows error " + std::to_string(error); }

}  // namespace

File standardError() { return reinterpret_cast<File>(GetStdHandle(STD_ERROR_HANDLE)); }

File openForAppending(const std::string& path, std::string& problem) {
    // FILE_APPEND_DATA only: every write lands at the end, as O_APPEND; readers and a rotation
    // (a rename or a delete) are not blocked.
    const HANDLE handle = CreateFileW(uchet::pathFromUtf8(path).c_str(), FILE_APPEND_DATA | FILE_READ_ATTRIBUTES,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        problem = "cannot open '" + path + "': " + errorWords(GetLastError());
        return kNone;
    }
    if (GetFileType(handle) != FILE_TYPE_DISK) {
        CloseHandle(handle);
        problem = "'" + path + "' is not a regular file";
        return kNone;
    }
    return reinterpret_cast<File>(handle);
}

void close(File file) { CloseHandle(handleOf(file)); }

std::int64_t append(File file, const char* bytes, std::size_t n, std::string& error) {
    DWORD written = 0;
    if (!WriteFile(handleOf(file), bytes, static_cast<DWORD>(std::min<std::size_t>(n, 1u << 30)), &written, nullptr)) {
        error = errorWords(GetLastError());
        return -1;
    }
    if (written == 0) error = "nothing written";
    return written;
}

bool takeBack(File, std::size_t) {
    // A handle that may only append cannot cut the file: the next line starts on a line of its own.
    return false;
}

}  // namespace web::log_file
