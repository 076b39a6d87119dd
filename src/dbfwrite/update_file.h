#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace dbfwrite {

// A table opened for update: without waiting (a FIFO renamed over it cannot hold the open up),
// not inherited by children, and judged by what the open file is: only a regular file is read
// or written. On Windows it shares reading, writing and deleting, as the logger PC's writer
// must for the board's passes. One implementation per platform (update_file_posix.cpp,
// update_file_windows.cpp). Throws std::runtime_error naming the file.
class UpdateFile {
public:
    explicit UpdateFile(const std::filesystem::path& path);
    ~UpdateFile();
    UpdateFile(const UpdateFile&) = delete;
    UpdateFile& operator=(const UpdateFile&) = delete;

    void readAt(std::uint64_t offset, char* out, std::size_t n) const;
    void writeAt(std::uint64_t offset, const std::string& bytes) const;

private:
    std::filesystem::path path_;
    std::intptr_t handle_ = -1;  // a descriptor (POSIX) or a HANDLE (Windows)
};

}  // namespace dbfwrite
