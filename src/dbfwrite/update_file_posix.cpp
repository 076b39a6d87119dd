#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

#include "core/path_text.h"
#include "dbfwrite/update_file.h"

namespace dbfwrite {

UpdateFile::UpdateFile(const std::filesystem::path& path) : path_(path) {
    int fd;
    do fd = ::open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    while (fd < 0 && errno == EINTR);
    if (fd < 0) throw std::runtime_error("cannot open " + uchet::utf8Of(path));
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        throw std::runtime_error(uchet::utf8Of(path) +
                                 ": not a regular file; the logger writes only to its own tables");
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    handle_ = fd;
}

UpdateFile::~UpdateFile() { ::close(static_cast<int>(handle_)); }

void UpdateFile::readAt(std::uint64_t offset, char* out, std::size_t n) const {
    for (std::size_t done = 0; done < n;) {
        const ssize_t r = ::pread(static_cast<int>(handle_), out + done, n - done, static_cast<off_t>(offset + done));
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) throw std::runtime_error("cannot read " + uchet::utf8Of(path_));
        done += static_cast<std::size_t>(r);
    }
}

void UpdateFile::writeAt(std::uint64_t offset, const std::string& bytes) const {
    for (std::size_t done = 0; done < bytes.size();) {
        const ssize_t r = ::pwrite(static_cast<int>(handle_), bytes.data() + done, bytes.size() - done,
                                   static_cast<off_t>(offset + done));
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) throw std::runtime_error("cannot append to " + uchet::utf8Of(path_));
        done += static_cast<std::size_t>(r);
    }
}

}  // namespace dbfwrite
