// The output file on Windows: a new file beside the target, written whole and flushed, then
// put in the target's place by ReplaceFileW, which keeps the replaced file's security (its
// owner and access list) and attributes, or moved there when there was none. A device name
// (NUL, CON) is written in place.
#include <windows.h>

#include <random>
#include <stdexcept>

#include "core/path_text.h"
#include "output_file.h"

namespace uchet_report {

namespace {

[[noreturn]] void fail(const std::string& what, const std::filesystem::path& path, DWORD error = GetLastError()) {
    throw std::runtime_error("cannot " + what + " " + uchet::utf8Of(path) + ": Windows error " + std::to_string(error));
}

void writeAll(HANDLE file, const std::string& bytes, const std::filesystem::path& path) {
    for (std::size_t done = 0; done < bytes.size();) {
        const auto ask = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1u << 30));
        DWORD put = 0;
        if (!WriteFile(file, bytes.data() + done, ask, &put, nullptr) || put == 0) fail("write", path);
        done += put;
    }
}

}  // namespace

void writeWholeFile(const std::filesystem::path& given, const std::string& bytes) {
    // ReplaceFileW wants whole paths (a relative one fails with ERROR_DIRECTORY under Wine).
    std::error_code unresolved;
    const std::filesystem::path absolute = std::filesystem::absolute(given, unresolved);
    const std::filesystem::path& path = unresolved ? given : absolute;
    const HANDLE existing = CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                        nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    bool exists = false;
    if (existing != INVALID_HANDLE_VALUE) {
        const DWORD type = GetFileType(existing);
        CloseHandle(existing);
        if (type != FILE_TYPE_DISK) {
            const HANDLE device = CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                              OPEN_EXISTING, 0, nullptr);
            if (device == INVALID_HANDLE_VALUE) fail("open", given);
            writeAll(device, bytes, given);
            CloseHandle(device);
            return;
        }
        exists = true;
    }
    std::random_device random;
    std::filesystem::path partial;
    HANDLE file = INVALID_HANDLE_VALUE;
    for (int attempt = 0; attempt < 100 && file == INVALID_HANDLE_VALUE; ++attempt) {
        partial = path.parent_path() / (L"." + path.filename().wstring() + L"." + std::to_wstring(random()));
        file = CreateFileW(partial.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS) break;
    }
    if (file == INVALID_HANDLE_VALUE) fail("create a file beside", given);
    try {
        writeAll(file, bytes, partial);
        if (!FlushFileBuffers(file)) fail("write", partial);
    } catch (...) {
        CloseHandle(file);
        DeleteFileW(partial.c_str());
        throw;
    }
    CloseHandle(file);
    const bool placed = exists ? ReplaceFileW(path.c_str(), partial.c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS,
                                              nullptr, nullptr) != 0
                               : MoveFileExW(partial.c_str(), path.c_str(), MOVEFILE_WRITE_THROUGH) != 0;
    if (!placed) {
        const DWORD error = GetLastError();
        DeleteFileW(partial.c_str());
        fail("write", given, error);
    }
}

}  // namespace uchet_report
