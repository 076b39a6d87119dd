#pragma once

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

// Reads what the board reads, as it reads it, without a window: resolves the data alias, loads
// Volum.dbf and Tarif.DBF, and reads every record of both lines' tables of the clock's year
// (the fields DATE, TIME, KOD and COUNT), reporting the counts and the last record of each.
// Writes nothing anywhere.
CheckReport CheckData(engine::PassEngine& engine);

// Where the data alias points, for scripts: the directory when it resolves...
struct DataDirectory {
    enum class State { Found, Unusable, Undefined } state = State::Undefined;
    std::string directory;  // Found
    std::string message;    // otherwise: the error as the board shows it
};
// ...as an engine with these settings finds it (Unusable: an alias file defines it, but the
// directory is not there).
DataDirectory FindDataDirectory(const engine::DataSettings& settings);

}  // namespace check
