#pragma once

// Runs one of our programs as a user would, capturing what it writes: the one child runner of
// the tests, the board's (its probe, uchet-snapshot, the demo logger) as well as the others'.
// The child gets a bound (timeout(1), then a kill), so that a hang fails the test instead of
// stalling the suite.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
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

// How a child's environment differs from the caller's: the variables it goes without (a name
// ending in "*" stands for every variable that begins so), then the ones it is given.
struct EnvironmentChange {
    std::vector<std::string> without;
    std::vector<std::pair<std::string, std::string>> with;

    // Whether the variable `name` is one the child goes without.
    bool drops(const std::string& name) const {
        for (const std::string& pattern : without) {
            const bool prefix = !pattern.empty() && pattern.back() == '*';
            if (prefix ? name.compare(0, pattern.size() - 1, pattern, 0, pattern.size() - 1) == 0 : name == pattern)
                return true;
        }
        return false;
    }
};

// The program gets at most `seconds`, then a TERM and, 5 s later, a KILL (on Windows it is
// ended at once); a program stopped so ends with status -1 and says so on its err. Its
// environment is the caller's, changed as `environment` says. One implementation per platform
// (run_program_posix.cpp, run_program_windows.cpp).
Outcome runProgram(const std::string& program, const std::vector<std::string>& arguments,
                   const EnvironmentChange& environment, int seconds = kProgramSeconds);

inline Outcome runProgram(const std::string& program, const std::vector<std::string>& arguments,
                          int seconds = kProgramSeconds) {
    return runProgram(program, arguments, EnvironmentChange{}, seconds);
}

}  // namespace test_support
