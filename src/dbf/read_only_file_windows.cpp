// The read-only table file on Windows: opened sharing read, write and delete (the logger that
// appends to a table, or replaces it, is never blocked by a pass), read at an offset, and judged
// by what the open handle is, so a device (NUL, CON, COM1), a pipe or a directory is refused.
#include <windows.h>

#include <string_view>
#include <utility>

#include "core/path_text.h"
#include "dbf/read_only_file.h"

namespace dbf {
namespace {

HANDLE handleOf(std::intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }

std::int64_t unixNanoseconds(const LARGE_INTEGER& fileTime) {
    constexpr std::int64_t kUnixEpochTicks = 116'444'736'000'000'000;  // 1970-01-01 in 100 ns since 1601
    return (fileTime.QuadPart - kUnixEpochTicks) * 100;
}

std::optional<FileState> stateOfHandle(HANDLE handle) {
    BY_HANDLE_FILE_INFORMATION info{};
    FILE_BASIC_INFO times{};
    if (!GetFileInformationByHandle(handle, &info) ||
        !GetFileInformationByHandleEx(handle, FileBasicInfo, &times, sizeof times))
        return std::nullopt;
    return FileState{info.dwVolumeSerialNumber,
                     (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow,
                     (std::uint64_t{info.nFileSizeHigh} << 32) | info.nFileSizeLow,
                     unixNanoseconds(times.LastWriteTime),
                     unixNanoseconds(times.ChangeTime),
                     unixNanoseconds(times.LastAccessTime)};
}

// The names Windows keeps for its devices in every folder (NUL, CON, COM1, ... with any
// extension), and the device namespace (\\.\COM1, \\.\pipe\x): never a table or a data folder.
bool namesADevice(const std::filesystem::path& path) {
    const std::wstring& text = path.native();
    if (text.starts_with(L"\\\\.\\") && !(text.size() >= 6 && text[5] == L':')) return true;
    std::wstring stem = path.filename().native();
    if (const auto dot = stem.find(L'.'); dot != std::wstring::npos) stem.resize(dot);
    while (!stem.empty() && (stem.back() == L' ' || stem.back() == L':')) stem.pop_back();
    for (auto& c : stem)
        if (c >= L'a' && c <= L'z') c = static_cast<wchar_t>(c - L'a' + L'A');
    static constexpr std::wstring_view kDevices[] = {L"CON", L"PRN", L"AUX", L"NUL", L"CONIN$", L"CONOUT$"};
    for (const auto device : kDevices)
        if (stem == device) return true;
    return stem.size() == 4 && (stem.starts_with(L"COM") || stem.starts_with(L"LPT")) && stem[3] >= L'0' &&
           stem[3] <= L'9';
}

std::string errorName(DWORD error) {
    switch (error) {
        case ERROR_INVALID_NAME: return "ERROR_INVALID_NAME";
        case ERROR_BAD_NETPATH: return "ERROR_BAD_NETPATH";
        case ERROR_BAD_NET_NAME: return "ERROR_BAD_NET_NAME";
        case ERROR_NOT_READY: return "ERROR_NOT_READY";
        case ERROR_DIRECTORY: return "ERROR_DIRECTORY";
        case ERROR_CANT_ACCESS_FILE: return "ERROR_CANT_ACCESS_FILE";
        case ERROR_CANT_RESOLVE_FILENAME: return "ERROR_CANT_RESOLVE_FILENAME";
        default: return "error " + std::to_string(error);
    }
}

// The problem a failed open or look at `path` stands for, with its sentence. The words name
// the system's error by its constant, never by its text, which follows the language of Windows.
OpenProblem problemOf(DWORD error, std::string& reason) {
    switch (error) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND: reason.clear(); return OpenProblem::Missing;
        case ERROR_CANT_RESOLVE_FILENAME:
            reason = "It is a symbolic link that leads round in a loop.";
            return OpenProblem::LinkLoop;
        case ERROR_DIRECTORY: reason = "A part of its path is not a directory."; return OpenProblem::PathNotDirectory;
        case ERROR_ACCESS_DENIED: reason = "Permission denied."; return OpenProblem::PermissionDenied;
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION:
            reason = "Another program holds it open without sharing it for reading; the next pass tries again.";
            return OpenProblem::Other;
        default: reason = "The system refused to open it (" + errorName(error) + ")."; return OpenProblem::Other;
    }
}

std::string typeOfHandle(HANDLE handle) {
    switch (GetFileType(handle)) {
        case FILE_TYPE_CHAR: return "a character device";
        case FILE_TYPE_PIPE: return "a pipe";
        case FILE_TYPE_DISK: return "a regular file";
        default: return "a file of unknown type";
    }
}

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

}  // namespace

std::optional<DirectoryProblem> directoryProblem(const std::filesystem::path& path) {
    if (namesADevice(path)) return DirectoryProblem{OpenProblem::NotRegular, "It is a device of Windows."};
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        DirectoryProblem problem{OpenProblem::Other, {}};
        problem.problem = problemOf(GetLastError(), problem.reason);
        return problem;
    }
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) return std::nullopt;
    return DirectoryProblem{OpenProblem::NotRegular, "It is a regular file."};
}

std::optional<FileState> stateOfName(const std::filesystem::path& path) {
    if (namesADevice(path)) return std::nullopt;
    // FILE_READ_ATTRIBUTES only: a look at a file another program holds without sharing still works.
    const HANDLE handle = CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr, OPEN_EXISTING,
                                      FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return std::nullopt;
    auto state = stateOfHandle(handle);
    CloseHandle(handle);
    return state;
}

std::optional<FileState> ReadOnlyFile::currentState() const {
    if (!isOpen()) return std::nullopt;
    return stateOfHandle(handleOf(handle_));
}

void ReadOnlyFile::close(std::intptr_t handle) { CloseHandle(handleOf(handle)); }

ReadOnlyFile ReadOnlyFile::open(const std::filesystem::path& path) {
    ReadOnlyFile file;
    // A device is never opened: opening COM1 or a printer port may wait or reach the device.
    if (namesADevice(path)) {
        file.problem_ = OpenProblem::NotRegular;
        file.reason_ = "It is not a regular file (it is a device of Windows).";
        return file;
    }
    // Not inherited by children (no security attributes); FILE_FLAG_BACKUP_SEMANTICS lets a
    // directory open too, so that it is named as one below.
    const HANDLE handle = CreateFileW(path.c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        file.problem_ = problemOf(GetLastError(), file.reason_);
        return file;
    }
    std::string type = typeOfHandle(handle);
    std::optional<FileState> state;
    if (GetFileType(handle) == FILE_TYPE_DISK) {
        BY_HANDLE_FILE_INFORMATION info{};
        if (GetFileInformationByHandle(handle, &info) && (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            type = "a directory";
        else
            state = stateOfHandle(handle);
    }
    if (!state) {
        CloseHandle(handle);
        file.problem_ = OpenProblem::NotRegular;
        file.reason_ = "It is not a regular file (it is " + type + ").";
        return file;
    }
    file.handle_ = reinterpret_cast<std::intptr_t>(handle);
    file.size_ = state->size;
    file.openState_ = *state;
    return file;
}

std::int64_t ReadOnlyFile::readAt(std::uint64_t offset, char* out, std::size_t n) const {
    std::size_t got = 0;
    while (got < n) {
        const std::uint64_t at = offset + got;
        OVERLAPPED where{};
        where.Offset = static_cast<DWORD>(at & 0xffffffffu);
        where.OffsetHigh = static_cast<DWORD>(at >> 32);
        const DWORD ask = static_cast<DWORD>(std::min<std::size_t>(n - got, 1u << 30));
        DWORD read = 0;
        if (!ReadFile(handleOf(handle_), out + got, ask, &read, &where)) {
            if (GetLastError() == ERROR_HANDLE_EOF) break;
            return -1;
        }
        if (read == 0) break;
        got += read;
    }
    return static_cast<std::int64_t>(got);
}

}  // namespace dbf
