#include <fcntl.h>
#include <sys/stat.h>

#include <stdexcept>

#include "fixture_tables.h"

namespace fixture {

// The access time two hours past the last change of the inode, the modification time kept.
void leftAlone(const std::filesystem::path& file) {
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0) throw std::runtime_error("cannot read the times of " + file.string());
    const timespec times[2] = {{st.st_ctim.tv_sec + 7200, 0}, {0, UTIME_OMIT}};
    if (::utimensat(AT_FDCWD, file.c_str(), times, 0) != 0)
        throw std::runtime_error("cannot set the times of " + file.string());
}

// The access time at the first second of 1970, the modification time kept: a file last read
// long before its last write, as a write just now leaves it.
void justWritten(const std::filesystem::path& file) {
    const timespec times[2] = {{1, 0}, {0, UTIME_OMIT}};
    if (::utimensat(AT_FDCWD, file.c_str(), times, 0) != 0)
        throw std::runtime_error("cannot set the times of " + file.string());
}

}  // namespace fixture
