#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

#include "run_program.h"

namespace test_support {
namespace {

// env(1)'s arguments that make `change` of the caller's environment.
std::string envArguments(const EnvironmentChange& change) {
    std::string arguments;
    for (char** variable = environ; *variable; ++variable) {
        const std::string entry = *variable;
        const std::string name = entry.substr(0, entry.find('='));
        if (change.drops(name)) arguments += " -u " + shellQuoted(name);
    }
    for (const auto& [name, value] : change.with) arguments += " " + shellQuoted(name + "=" + value);
    return arguments;
}

}  // namespace

Outcome runProgram(const std::string& program, const std::vector<std::string>& arguments,
                   const EnvironmentChange& environment, int seconds) {
    fixture::TempDir capture("program-capture");
    std::string command = "env" + envArguments(environment) + " timeout --kill-after=5 " + std::to_string(seconds) +
                          " " + shellQuoted(program);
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
