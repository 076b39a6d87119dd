#include "check/board_reading.h"

#include <filesystem>
#include <optional>

#include "check/board_settings.h"
#include "check/data_check.h"
#include "core/clock.h"
#include "engine/pass_engine.h"

namespace check {
namespace {

constexpr int kExitProblems = 1;
constexpr int kExitAliasUndefined = 3;

}  // namespace

void addBoardReadingOptions(cli::CommandLine& commandLine, BoardReading& reading) {
    commandLine.flag("--check",
                     "read what the board reads, without a window: its settings file uchet.ini, the alias, "
                     "Volum.dbf and Tarif.DBF, and every record of both lines' tables of this year; print "
                     "what was found and what failed",
                     reading.check);
    commandLine.flag("--data-directory", "print the directory the alias Tolm stands for, and exit",
                     reading.dataDirectory);
}

void checkBoardReading(const BoardReading& reading) {
    if (reading.check && reading.dataDirectory)
        throw cli::UsageError("--check and --data-directory exclude each other");
}

int reportBoardReading(const BoardReading& reading,
                       const std::function<void(const std::string& text, bool error)>& write) {
    uchet::SystemClock clock;
    if (reading.check) {
        engine::PassEngine engine(clock, engine::DataSettings{});
        const SettingsFile settingsFile{userSettingsFile(), [](const std::optional<std::filesystem::path>& file) {
                                            return std::string("quiet-warning=") +
                                                   (readBoardSettings(file).quietWarning ? "true" : "false");
                                        }};
        const CheckReport report = checkData(engine, settingsFile);
        write(report.text, false);
        return report.problems == 0 ? 0 : kExitProblems;
    }
    const DataDirectory found = findDataDirectory(engine::DataSettings{});
    if (found.state == DataDirectory::State::Found) {
        write(found.directory + "\n", false);
        return 0;
    }
    write(found.message + "\n", true);
    return found.state == DataDirectory::State::Undefined ? kExitAliasUndefined : kExitProblems;
}

}  // namespace check
