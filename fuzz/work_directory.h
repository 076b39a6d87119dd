#pragma once

// The fuzz targets' scratch directory: one per process under $TMPDIR (scripts/fuzz points it
// into the build tree and removes it however the run ends), never /dev/shm, whose files would
// outlive an interrupted run in memory.
#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>

namespace fuzzwork {

struct WorkDirectory {
    std::filesystem::path path;
    WorkDirectory() {
        std::error_code ec;
        auto base = std::filesystem::temp_directory_path(ec);
        if (ec) base = "/tmp";
        path = base / ("uchet-fuzz-" + std::to_string(::getpid()));
        std::filesystem::remove_all(path, ec);
        std::filesystem::create_directories(path);
    }
    ~WorkDirectory() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};

// Writes a scratch file afresh. The old one is removed first: truncating a file that holds data
// makes ext4 write it back at the close (its guard for rewritten files), which would cost more
// than the run of a whole input.
inline void writeScratchFile(const std::filesystem::path& path, std::string_view bytes) {
    std::error_code ec;
    std::filesystem::remove(path, ec);
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// One scratch file rewritten in place for every input through a descriptor kept open: no
// create, no close, and no truncation to zero (see writeScratchFile).
class ScratchFile {
public:
    explicit ScratchFile(std::filesystem::path path)
        : path_(std::move(path)), fd_(::open(path_.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600)) {}
    ~ScratchFile() {
        if (fd_ >= 0) ::close(fd_);
    }
    ScratchFile(const ScratchFile&) = delete;
    ScratchFile& operator=(const ScratchFile&) = delete;

    const std::filesystem::path& path() const { return path_; }
    void write(std::string_view bytes) {
        for (std::size_t done = 0; done < bytes.size();) {
            const ssize_t n = ::pwrite(fd_, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
            if (n <= 0) __builtin_trap();  // the scratch directory is gone or full: no run can go on
            done += static_cast<std::size_t>(n);
        }
        if (::ftruncate(fd_, static_cast<off_t>(bytes.size())) != 0) __builtin_trap();
    }

private:
    std::filesystem::path path_;
    int fd_;
};

// Made at the first call, removed at exit.
inline const std::filesystem::path& workDirectory() {
    static const WorkDirectory dir;
    return dir.path;
}

}  // namespace fuzzwork
