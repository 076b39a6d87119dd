#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "web/log_file.h"

namespace web::log_file {

File standardError() { return STDERR_FILENO; }

File openForAppending(const std::string& path, std::string& problem) {
    // O_NONBLOCK only so that a FIFO in its place cannot hang the start; refused below.
    const int fd =
        ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW | O_NONBLOCK, 0640);
    if (fd < 0) {
        problem = "cannot open '" + path + "': " + std::strerror(errno);
        return kNone;
    }
    struct stat status {};
    if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        problem = "'" + path + "' is not a regular file";
        return kNone;
    }
    fcntl(fd, F_SETFL, O_APPEND);
    return fd;
}

void close(File file) { ::close(static_cast<int>(file)); }

std::int64_t append(File file, const char* bytes, std::size_t n, std::string& error) {
    for (;;) {
        const ssize_t written = ::write(static_cast<int>(file), bytes, n);
        if (written < 0 && errno == EINTR) continue;
        if (written < 0) error = std::strerror(errno);
        if (written == 0) error = std::strerror(ENOSPC);
        return written;
    }
}

bool takeBack(File file, std::size_t bytes) {
    struct stat status {};
    const int fd = static_cast<int>(file);
    return fstat(fd, &status) == 0 && status.st_size >= static_cast<off_t>(bytes) &&
           ::ftruncate(fd, status.st_size - static_cast<off_t>(bytes)) == 0;
}

}  // namespace web::log_file
