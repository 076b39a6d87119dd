#pragma once

// The fuzz targets' scratch directory: one per process under $TMPDIR (scripts/fuzz points it
// into the build tree and removes it however the run ends), never /dev/shm, whose files would
// outlive an interrupted run in memory.
#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>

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

// Made at the first call, removed at exit.
inline const std::filesystem::path& workDirectory() {
    static const WorkDirectory dir;
    return dir.path;
}

}  // namespace fuzzwork
