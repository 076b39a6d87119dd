#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace cli {

// A command line that cannot be taken. what() is the one-line reason, without the program's name.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The exit status of every program for a command line it cannot take.
inline constexpr int kExitUsage = 2;

// What a command line asks for once it has been read.
enum class Request { Run, Help, Version };

// One program's command line, with the rules all our programs share:
// - --help (-h) and --version print on stdout and end the program with 0, wherever they stand
//   and whatever else is on the line, before the program does anything else;
// - a command line that cannot be taken is one line on stderr naming what was wrong,
//   "<program>: <reason> (see <program> --help)", and exit status 2;
// - options take their value as the next argument or after "=" (--data=DIR); the last of an
//   option given twice counts, but for a repeatable one, which takes each.
// The help text is made from the options added here, so it lists exactly what is accepted;
// the man pages are made from it at build time.
class CommandLine {
public:
    // synopsis: the "Usage:" line after the word; description: what the program does, shown
    // before the options; epilogue: sections after them ("Exit status:" and the like). Both
    // are printed as written (wrapped at 79 columns by hand).
    CommandLine(std::string program, std::string synopsis, std::string description, std::string epilogue = {});
    ~CommandLine();
    CommandLine(CommandLine&&) noexcept;
    CommandLine& operator=(CommandLine&&) noexcept;

    // An option with a value. names: "--data" or "-d,--data"; valueName: "DIR" in the help.
    // `take` gets the value, at the end of reading, in the order the options were added; it
    // throws UsageError for a value it cannot take.
    void option(const std::string& names, const std::string& valueName, const std::string& description,
                std::function<void(const std::string&)> take);
    void option(const std::string& names, const std::string& valueName, const std::string& description,
                std::optional<std::string>& target);
    // An option with a value that may be given again and again: each value is appended to
    // `target`, in the order given.
    void repeatableOption(const std::string& names, const std::string& valueName, const std::string& description,
                          std::vector<std::string>& target);
    // An option without a value.
    void flag(const std::string& names, const std::string& description, bool& target);

    // Reads the arguments after the program's name. Throws UsageError.
    Request parse(const std::vector<std::string>& arguments);

    const std::string& program() const;
    std::string helpText() const;
    std::string versionText() const;
    // "<program>: <reason> (see <program> --help)", the one line of a refused command line.
    std::string refusal(const std::string& reason) const;

    // What main does first: reads argv, then runs `check` (the program's own rules between
    // options; it throws UsageError). Prints the help or the version on stdout, or the
    // refusal on stderr, and returns the exit status when the program ends here; nullopt
    // when it is to run.
    std::optional<int> settle(int argc, const char* const* argv, const std::function<void()>& check = {});

private:
    struct Parts;
    std::unique_ptr<Parts> parts_;
};

}  // namespace cli
