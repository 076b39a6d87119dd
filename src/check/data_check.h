#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace engine {
class PassEngine;
struct DataSettings;
}  // namespace engine

namespace check {

// What `uchet --check` found: one line per thing the board reads, a problem's message indented
// under its line, and a last line that sums it up.
struct CheckReport {
    std::string text;
    int problems = 0;
};

// The board's own settings file (uchet.ini), which the board reads before anything else and
// stops at when it cannot take it.
struct SettingsFile {
    // Where the board looks for it; nullopt when the environment names no configuration directory.
    std::optional<std::filesystem::path> path;
    // The board's reading of it (the defaults for nullopt or a missing file): what the board
    // takes, as "name=value" texts. Throws std::exception with the message the board stops with.
    std::function<std::string(const std::optional<std::filesystem::path>&)> read;
};

// Reads what the board reads, as it reads it, without a window: the settings file when given,
// resolves the data alias, loads Volum.dbf and Tarif.DBF, and reads every record of both lines'
// tables of the clock's year (the fields DATE, TIME, KOD and COUNT), reporting the counts and
// the last record of each. Writes nothing anywhere.
CheckReport checkData(engine::PassEngine& engine, const std::optional<SettingsFile>& settings = std::nullopt);

// Where the data alias points, for scripts: the directory when it resolves...
struct DataDirectory {
    enum class State { Found, Unusable, Undefined } state = State::Undefined;
    std::string directory;  // Found
    std::string message;    // otherwise: the error as the board shows it
};
// ...as an engine with these settings finds it (Unusable: an alias file defines it, but the
// directory is not there).
DataDirectory findDataDirectory(const engine::DataSettings& settings);

}  // namespace check
