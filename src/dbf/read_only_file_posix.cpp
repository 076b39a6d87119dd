#include "dbf/read_only_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace dbf {
namespace {

// "a FIFO", "a directory", ... for st_mode's file type.
std::string fileTypeName(unsigned mode) {
    switch (mode & S_IFMT) {
        case S_IFREG: return "a regular file";
        case S_IFDIR: return "a directory";
        case S_IFIFO: return "a FIFO";
        case S_IFCHR: return "a character device";
        case S_IFBLK: return "a block device";
        case S_IFSOCK: return "a socket";
        case S_IFLNK: return "a symbolic link";
        default: return "a file of unknown type";
    }
}

// The words for an errno that a look at `path` (open, stat) returned, with the problem it stands
// for; a missing name whose last part is a symbolic link is a dangling link.
OpenProblem problemOf(const std::filesystem::path& path, int error, std::string& reason) {
    switch (error) {
        case ENOENT: {
            struct stat link {};
            if (::lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
                std::error_code ec;
                const auto target = std::filesystem::read_symlink(path, ec);
                reason = "It is a symbolic link to " + (ec ? std::string("a file") : target.string()) +
                         ", which does not exist.";
                return OpenProblem::DanglingLink;
            }
            reason.clear();
            return OpenProblem::Missing;
        }
        case ELOOP: reason = "It is a symbolic link that leads round in a loop."; return OpenProblem::LinkLoop;
        case ENOTDIR: reason = "A part of its path is not a directory."; return OpenProblem::PathNotDirectory;
        case EACCES:
        case EPERM: reason = "Permission denied."; return OpenProblem::PermissionDenied;
        case ENXIO:  // a socket, or a device without its driver
            reason = "It is not a regular file.";
            return OpenProblem::NotRegular;
        default: {
            // The error's name, not its text: strerror's words follow the locale.
            const char* name = ::strerrorname_np(error);
            reason =
                std::string("The system refused to open it (") + (name ? name : std::to_string(error).c_str()) + ").";
            return OpenProblem::Other;
        }
    }
}

FileState stateFrom(const struct stat& st) {
    const auto ns = [](const timespec& t) { return std::int64_t{t.tv_sec} * 1'000'000'000 + t.tv_nsec; };
    return {static_cast<std::uint64_t>(st.st_dev),
            static_cast<std::uint64_t>(st.st_ino),
            static_cast<std::uint64_t>(st.st_size),
            ns(st.st_mtim),
            ns(st.st_ctim),
            ns(st.st_atim)};
}

int fdOf(std::intptr_t handle) { return static_cast<int>(handle); }

}  // namespace

std::optional<DirectoryProblem> directoryProblem(const std::filesystem::path& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) return std::nullopt;
        return DirectoryProblem{OpenProblem::NotRegular, "It is " + fileTypeName(st.st_mode) + "."};
    }
    const int error = errno;
    DirectoryProblem problem{OpenProblem::Other, {}};
    problem.problem = problemOf(path, error, problem.reason);
    return problem;
}

std::optional<FileState> stateOfName(const std::filesystem::path& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return std::nullopt;
    return stateFrom(st);
}

std::optional<FileState> ReadOnlyFile::currentState() const {
    struct stat st {};
    if (!isOpen() || ::fstat(fdOf(handle_), &st) != 0) return std::nullopt;
    return stateFrom(st);
}

void ReadOnlyFile::close(std::intptr_t handle) { ::close(fdOf(handle)); }

ReadOnlyFile ReadOnlyFile::open(const std::filesystem::path& path) {
    ReadOnlyFile file;
    // O_NOCTTY: a terminal named here must not become the program's controlling terminal.
    int fd;
    do fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        file.problem_ = problemOf(path, errno, file.reason_);
        return file;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        const int error = errno;
        ::close(fd);
        file.problem_ = problemOf(path, error, file.reason_);
        return file;
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        file.problem_ = OpenProblem::NotRegular;
        file.reason_ = "It is not a regular file (it is " + fileTypeName(st.st_mode) + ").";
        return file;
    }
    // A regular file never blocks; the flag is dropped all the same, so that reads mean what they say.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    file.handle_ = fd;
    file.size_ = static_cast<std::uint64_t>(st.st_size);
    file.openState_ = stateFrom(st);
    return file;
}

std::int64_t ReadOnlyFile::readAt(std::uint64_t offset, char* out, std::size_t n) const {
    std::size_t got = 0;
    while (got < n) {
        const ssize_t r = ::pread(fdOf(handle_), out + got, n - got, static_cast<off_t>(offset + got));
        if (r < 0) {
            if (errno == EINTR) continue;
            return -1;
        }
        if (r == 0) break;
        got += static_cast<std::size_t>(r);
    }
    return static_cast<std::int64_t>(got);
}

}  // namespace dbf
