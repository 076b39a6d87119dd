#include <sys/wait.h>

#include <cstdlib>

#include "run_program.h"

namespace test_support {

Outcome runProgram(const std::string& program, const std::vector<std::string>& arguments, int seconds) {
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
