#include "output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace uchet_report {

namespace {

[[noreturn]] void fail(const std::string& what, const std::filesystem::path& path) {
    throw std::runtime_error("cannot " + what + " " + path.string() + ": " + std::strerror(errno));
}

void writeAll(int fd, const std::string& bytes, const std::filesystem::path& path) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) fail("write", path);
        done += static_cast<std::size_t>(n);
    }
}

// The mode a plain open(…, 0666) would give: mkstemp's 0600 would hide the report from the
// colleagues the user's umask lets read it.
mode_t creationMode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

}  // namespace

void writeWholeFile(const std::filesystem::path& path, const std::string& bytes) {
    // Through symbolic links to the file they name, so that the links stay (as a shell's ">").
    std::filesystem::path target = path;
    std::error_code error;
    for (int hops = 0; hops < 40 && std::filesystem::is_symlink(std::filesystem::symlink_status(target, error));
         ++hops) {
        const std::filesystem::path link = std::filesystem::read_symlink(target, error);
        target = link.is_absolute() ? link : target.parent_path() / link;
    }
    const auto status = std::filesystem::status(target, error);
    if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
        const int fd = ::open(target.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
        if (fd < 0) fail("open", path);
        writeAll(fd, bytes, path);
        if (::close(fd) != 0) fail("write", path);
        return;
    }
    std::string partial = (target.parent_path() / ("." + target.filename().string() + ".XXXXXX")).string();
    const int fd = ::mkstemp(partial.data());
    if (fd < 0) fail("create a file beside", target);
    try {
        struct stat replaced {};
        if (std::filesystem::exists(status) && ::stat(target.c_str(), &replaced) == 0) {
            // The statement it replaces keeps who may read it: a 0600 statement of the
            // accountant's stays hers and 0600. Only root can give a file away; another user
            // keeps the mode, and the file is his.
            if (::geteuid() == 0 && ::fchown(fd, replaced.st_uid, replaced.st_gid) != 0)
                fail("set the owner of", partial);
            if (::fchmod(fd, replaced.st_mode & 07777) != 0) fail("set the mode of", partial);
        } else if (::fchmod(fd, creationMode()) != 0) {
            fail("set the mode of", partial);
        }
        writeAll(fd, bytes, partial);
        if (::fsync(fd) != 0) fail("write", partial);
    } catch (...) {
        ::close(fd);
        ::unlink(partial.c_str());
        throw;
    }
    if (::close(fd) != 0 || ::rename(partial.c_str(), target.c_str()) != 0) {
        const int saved = errno;
        ::unlink(partial.c_str());
        errno = saved;
        fail("write", target);
    }
}

}  // namespace uchet_report
