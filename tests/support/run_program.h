#pragma once

// Runs one of our programs as a user would, capturing what it writes. The child gets a bound
// (timeout(1), then a kill), so that a hang fails the test instead of stalling the suite.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "fixture_tables.h"

namespace test_support {

inline constexpr int kProgramSeconds = 60;
inline constexpr int kTimedOutStatus = 124;  // timeout(1)'s status for a child it stopped

struct Outcome {
    std::string out, err;
    int status = -1;  // the exit status; -1 when the program did not exit by itself
};

inline std::string shellQuoted(const std::string& text) {
    std::string quoted = "'";
    for (const char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

inline std::string fileText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The program gets at most `seconds`, then a TERM and, 5 s later, a KILL (on Windows it is
// ended at once); a program stopped so ends with status -1 and says so on its err. One
// implementation per platform (run_program_posix.cpp, run_program_windows.cpp).
Outcome runProgram(const std::string& program, const std::vector<std::string>& arguments,
                   int seconds = kProgramSeconds);

}  // namespace test_support
