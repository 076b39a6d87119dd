#include <windows.h>

#include <stdexcept>

#include "core/path_text.h"
#include "fixture_tables.h"

namespace fixture {

namespace {

// Sets the file's last access time from its change time, its other times kept.
void setAccessed(const std::filesystem::path& file, bool longAfterTheChange) {
    const HANDLE handle = CreateFileW(file.c_str(), FILE_READ_ATTRIBUTES | FILE_WRITE_ATTRIBUTES,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) throw std::runtime_error("cannot open " + uchet::utf8Of(file));
    FILE_BASIC_INFO times{};
    const bool read = GetFileInformationByHandleEx(handle, FileBasicInfo, &times, sizeof times);
    if (read) {
        times.LastAccessTime.QuadPart = longAfterTheChange ? times.ChangeTime.QuadPart + 7200LL * 10'000'000
                                                           : 116444736000000000LL + 10'000'000;  // 1970-01-01 00:00:01
        times.CreationTime.QuadPart = times.LastWriteTime.QuadPart = times.ChangeTime.QuadPart = 0;  // kept
    }
    const bool set = read && SetFileInformationByHandle(handle, FileBasicInfo, &times, sizeof times);
    CloseHandle(handle);
    if (!set) throw std::runtime_error("cannot set the times of " + uchet::utf8Of(file));
}

}  // namespace

void leftAlone(const std::filesystem::path& file) { setAccessed(file, true); }
void justWritten(const std::filesystem::path& file) { setAccessed(file, false); }

}  // namespace fixture
