#pragma once

// Runs one of our programs as a user would, capturing what it writes.

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "fixture_tables.h"

namespace history_test {

struct Outcome {
    std::string out, err;
    int status = -1;
};

inline std::string ShellQuoted(const std::string& text) {
    std::string quoted = "'";
    for (const char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

inline std::string FileText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The program gets at most 60 seconds (timeout(1)), so a hang fails the test instead of stalling it.
inline Outcome Run(const std::string& program, const std::vector<std::string>& arguments) {
    fixture::TempDir capture("history-capture");
    std::string command = "timeout 60 " + ShellQuoted(program);
    for (const auto& a : arguments) command += " " + ShellQuoted(a);
    command += " >" + ShellQuoted((capture / "out").string()) + " 2>" + ShellQuoted((capture / "err").string());
    const int raw = std::system(command.c_str());
    Outcome outcome;
    outcome.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    outcome.out = FileText(capture / "out");
    outcome.err = FileText(capture / "err");
    return outcome;
}

}  // namespace history_test
