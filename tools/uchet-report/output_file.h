#pragma once

#include <filesystem>
#include <string>

namespace uchet_report {

// Writes `bytes` to `path` so that a reader, or the user after an error, finds either the old
// file or the whole new one: a temporary file beside it, renamed over it when complete. A
// path that is not a regular file (a FIFO, /dev/stdout) is written in place. A file replaced
// keeps its mode, and, when root writes it, its owner and group; a new one gets the mode the
// umask gives; on Windows the replaced file keeps its security and attributes (ReplaceFileW).
// Throws std::runtime_error with the reason. One implementation per platform
// (output_file_posix.cpp, output_file_windows.cpp).
void writeWholeFile(const std::filesystem::path& path, const std::string& bytes);

}  // namespace uchet_report
