#pragma once

#include <string>
#include <vector>

namespace cli {

// The program's arguments after its name, as UTF-8: argv as it is on POSIX; on Windows the
// UTF-16 command line (GetCommandLineW), whatever the ANSI code page, so that
// `--data "D:\Данные цеха"` arrives whole. On Windows it also sets up the standard streams as
// every program writes them: the Linux bytes (binary: LF stays LF) when they go to a file or a
// pipe, and UTF-8 shown as such by a console. One implementation per platform
// (program_arguments_posix.cpp, program_arguments_windows.cpp).
std::vector<std::string> programArguments(int argc, const char* const* argv);

}  // namespace cli
