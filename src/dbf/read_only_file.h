#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace dbf {

// Why a file could not be opened for reading, told by what the system said about the open
// descriptor (or about the name, when even the open failed).
enum class OpenProblem {
    None,
    Missing,           // no such name
    DanglingLink,      // the name is a symbolic link to nothing
    LinkLoop,          // the name's symbolic links go round in a loop
    PathNotDirectory,  // a part of the path before the name is not a directory
    PermissionDenied,
    NotRegular,  // a FIFO, a device, a directory, a socket
    Other,
};

// What the system says of a file at one moment: which file it is, its size and when its bytes
// or its inode last changed. Two states of one file that are equal saw no write between them.
// On Windows the device is the volume's serial number and the inode the file's ID on it.
struct FileState {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::uint64_t size = 0;
    std::int64_t modifiedNs = 0;
    std::int64_t changedNs = 0;

    bool sameFile(const FileState& other) const { return device == other.device && inode == other.inode; }
    bool operator==(const FileState&) const = default;
};

// The state of the file a name stands for now (through symbolic links); nullopt when there is none.
std::optional<FileState> stateOfName(const std::filesystem::path& path);

// A file opened for reading only. The open never waits (non-blocking, so a FIFO or a device
// cannot hold it up) and the descriptor is not inherited by children; what it is, is then judged
// by fstat of the open descriptor, never by a look at the name first, so a file swapped in
// between the two steps cannot slip past. Only a regular file stays open. On Windows the file
// is opened sharing read, write and delete, so the logger that appends to it is never blocked,
// and a device, pipe or directory is refused by what the open handle is.
// One implementation per platform (read_only_file_posix.cpp, read_only_file_windows.cpp).
class ReadOnlyFile {
public:
    ReadOnlyFile() = default;
    ~ReadOnlyFile();
    ReadOnlyFile(ReadOnlyFile&& other) noexcept;
    ReadOnlyFile& operator=(ReadOnlyFile&& other) noexcept;
    ReadOnlyFile(const ReadOnlyFile&) = delete;
    ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;

    static ReadOnlyFile open(const std::filesystem::path& path);

    bool isOpen() const { return handle_ != kNoHandle; }
    OpenProblem problem() const { return problem_; }
    // One sentence on why the open failed, for the line after the file's name ("It is not a
    // regular file (a FIFO)."); empty when it did not fail or the name is missing.
    const std::string& reason() const { return reason_; }
    // The size fstat gave at the open.
    std::uint64_t size() const { return size_; }
    // The file's state as fstat gave it at the open, and as it gives it now (nullopt if it fails).
    const FileState& openState() const { return openState_; }
    std::optional<FileState> currentState() const;

    // Reads up to n bytes from offset on; fewer only at the end of the file. -1 on a read error.
    std::int64_t readAt(std::uint64_t offset, char* out, std::size_t n) const;

private:
    static void close(std::intptr_t handle);  // the platform's close
    static constexpr std::intptr_t kNoHandle = -1;
    std::intptr_t handle_ = kNoHandle;  // a descriptor (POSIX) or a HANDLE (Windows)
    OpenProblem problem_ = OpenProblem::None;
    std::string reason_;
    std::uint64_t size_ = 0;
    FileState openState_;
};

// Why `path` does not name a directory one can read (NotRegular: it names something else, the
// reason saying what, "It is a FIFO."); nullopt when it does.
struct DirectoryProblem {
    OpenProblem problem;
    std::string reason;
};
std::optional<DirectoryProblem> directoryProblem(const std::filesystem::path& path);

}  // namespace dbf
