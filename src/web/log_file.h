#pragma once

// The access log's file as the platform has it: opened for appending by its name (again after a
// rotation), one write at its end, a cut line taken back. One implementation per platform
// (log_file_posix.cpp, log_file_windows.cpp); the file is a descriptor or a HANDLE.

#include <cstddef>
#include <cstdint>
#include <string>

namespace web::log_file {

using File = std::intptr_t;
constexpr File kNone = -1;

File standardError();
// Opened for appending, created (0640) when missing; only a regular file is taken. kNone when
// it cannot be, with `problem` the words after "--access-log: ".
File openForAppending(const std::string& path, std::string& problem);
void close(File file);
// Writes up to `n` bytes at the file's end: how many it wrote, or -1 with `error` in words.
std::int64_t append(File file, const char* bytes, std::size_t n, std::string& error);
// Cuts `bytes` off the file's end; false when it cannot.
bool takeBack(File file, std::size_t bytes);

}  // namespace web::log_file
