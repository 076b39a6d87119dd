#include <windows.h>

#include <algorithm>
#include <stdexcept>

#include "core/path_text.h"
#include "dbfwrite/update_file.h"

namespace dbfwrite {
namespace {

HANDLE handleOf(std::intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }

OVERLAPPED at(std::uint64_t offset) {
    OVERLAPPED where{};
    where.Offset = static_cast<DWORD>(offset & 0xffffffffu);
    where.OffsetHigh = static_cast<DWORD>(offset >> 32);
    return where;
}

}  // namespace

UpdateFile::UpdateFile(const std::filesystem::path& path) : path_(path) {
    const HANDLE handle =
        CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) throw std::runtime_error("cannot open " + uchet::utf8Of(path));
    if (GetFileType(handle) != FILE_TYPE_DISK) {
        CloseHandle(handle);
        throw std::runtime_error(uchet::utf8Of(path) +
                                 ": not a regular file; the logger writes only to its own tables");
    }
    handle_ = reinterpret_cast<std::intptr_t>(handle);
}

UpdateFile::~UpdateFile() { CloseHandle(handleOf(handle_)); }

void UpdateFile::readAt(std::uint64_t offset, char* out, std::size_t n) const {
    for (std::size_t done = 0; done < n;) {
        OVERLAPPED where = at(offset + done);
        DWORD got = 0;
        const auto ask = static_cast<DWORD>(std::min<std::size_t>(n - done, 1u << 30));
        if (!ReadFile(handleOf(handle_), out + done, ask, &got, &where) || got == 0)
            throw std::runtime_error("cannot read " + uchet::utf8Of(path_));
        done += got;
    }
}

void UpdateFile::writeAt(std::uint64_t offset, const std::string& bytes) const {
    for (std::size_t done = 0; done < bytes.size();) {
        OVERLAPPED where = at(offset + done);
        DWORD put = 0;
        const auto ask = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1u << 30));
        if (!WriteFile(handleOf(handle_), bytes.data() + done, ask, &put, &where) || put == 0)
            throw std::runtime_error("cannot append to " + uchet::utf8Of(path_));
        done += put;
    }
}

}  // namespace dbfwrite
