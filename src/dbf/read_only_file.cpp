// What ReadOnlyFile does the same on every platform; the platform's calls are in
// read_only_file_posix.cpp and read_only_file_windows.cpp.
#include "dbf/read_only_file.h"

#include <utility>

namespace dbf {

ReadOnlyFile::~ReadOnlyFile() {
    if (isOpen()) close(handle_);
}

ReadOnlyFile::ReadOnlyFile(ReadOnlyFile&& other) noexcept
    : handle_(std::exchange(other.handle_, kNoHandle)),
      problem_(other.problem_),
      reason_(std::move(other.reason_)),
      size_(other.size_),
      openState_(other.openState_) {}

ReadOnlyFile& ReadOnlyFile::operator=(ReadOnlyFile&& other) noexcept {
    if (this != &other) {
        if (isOpen()) close(handle_);
        handle_ = std::exchange(other.handle_, kNoHandle);
        problem_ = other.problem_;
        reason_ = std::move(other.reason_);
        size_ = other.size_;
        openState_ = other.openState_;
    }
    return *this;
}

}  // namespace dbf
