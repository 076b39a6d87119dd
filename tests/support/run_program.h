#pragma once

// Runs one of our programs as a user would, capturing what it writes. The child gets a bound
// (timeout(1), then a kill), so that a hang fails the test instead of stalling the suite.

#include <sys/wait.h>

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

// The program gets at most `seconds`, then a TERM and, 5 s later, a KILL; a program stopped so
// ends with status -1 and says so on its err.
inline Outcome runProgram(const std::string& program, const std::vector<std::string>& arguments,
                          int seconds = kProgramSeconds) {
    fixture::TempDir capture("program-capture");
    std::string command = "timeout --kill-after=5 " + std::to_string(seconds) + " " + shellQuoted(program);
    for (const auto& a : arguments) command += " " + shellQuoted(a);
    command += " >" + shellQuoted((capture / "out").string()) + " 2>" + shellQuoted((capture / "err").string());
    const int raw = std::system(command.c_str());
    Outcome outcome;
    outcome.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    outcome.out = fileText(capture / "out");
    outcome.err = fileText(capture / "err");
    if (outcome.status == kTimedOutStatus || outcome.status == 128 + 9) {
        outcome.status = -1;
        outcome.err += "\n[" + program + " did not finish within " + std::to_string(seconds) + " s]\n";
    }
    return outcome;
}

}  // namespace test_support
