#pragma once

// The demo logger (uchet-logger) writing both lines' minutes into a data directory, from one
// minute up to (not including) another: run it, stop, and run it again later, as a logger
// that stops and starts again leaves the tables. It writes the reference tables too.

#include <filesystem>
#include <string>

#include "run_program.h"

namespace test_support {

// `from` and `to` as "YYYY-MM-DD HH:MM".
inline Outcome logMinutes(const std::filesystem::path& dir, const std::string& from, const std::string& to) {
    return runProgram(UCHET_LOGGER_BINARY, {"--data", dir.string(), "--from", from, "--to", to, "--quiet"});
}

}  // namespace test_support
