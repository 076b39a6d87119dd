#include "cli/command_line.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cstdio>
#include <string_view>

#include "cli/program_arguments.h"
#include "cli/version.h"

namespace cli {

namespace {

constexpr std::size_t kHelpWidth = 79;
// Names wider than this do not widen the column of descriptions; they get a line of their own.
constexpr std::size_t kMostNameColumn = 24;

// One line of the help's option list, in the order added.
struct OptionHelp {
    std::string names;      // "-q, --quiet"
    std::string valueName;  // empty for a flag
    std::string description;
};

// CLI11 takes the names as "-q,--quiet"; the help shows them as "-q, --quiet".
std::string helpNames(const std::string& names) {
    std::string shown = names;
    // The search resumes two characters on, behind the ", " just put in, so the same comma is not
    // found again.
    for (std::size_t at = shown.find(','); at != std::string::npos; at = shown.find(',', at + 2))
        shown.replace(at, 1, ", ");
    return shown;
}

// Word-wraps `text` into lines of at most `width` characters (a longer word stands alone).
std::vector<std::string> wrapped(const std::string& text, std::size_t width) {
    // Starting with one empty line means that an empty text still yields a line, so an option
    // without a description keeps its row in the help.
    std::vector<std::string> lines(1);
    std::size_t at = 0;
    while (at < text.size()) {
        // The last word has no blank after it: find gives npos, which is cut down to the text's
        // end.
        const std::size_t end = std::min(text.find(' ', at), text.size());
        const std::string_view word(text.data() + at, end - at);
        // The 1 is the blank before the word: with a width of 10, "abcd" and "efghi" share a line
        // (4 + 1 + 5), "abcd" and "efghij" do not. An empty line takes its first word whatever the
        // length, so no empty line is left above a long one.
        if (!lines.back().empty() && lines.back().size() + 1 + word.size() > width) lines.emplace_back();
        if (!lines.back().empty()) lines.back() += ' ';
        lines.back() += word;
        at = end + 1;
    }
    return lines;
}

// CLI11's reason for a value that is missing reads "--data: 1 required DIR missing".
std::string reasonOf(const CLI::ParseError& error) {
    std::string reason = error.what();
    if (dynamic_cast<const CLI::ArgumentMismatch*>(&error) != nullptr) {
        const std::size_t colon = reason.find(':');
        if (colon != std::string::npos && reason.ends_with(" missing"))
            return reason.substr(0, colon) + " needs a value";
    }
    std::replace(reason.begin(), reason.end(), '\n', ' ');
    return reason;
}

}  // namespace

// Defined here so that users of the header do not need CLI11.
struct CommandLine::Parts {
    std::string program;
    std::string synopsis;
    std::string description;
    std::string epilogue;
    // Holds only what was added by the program; helpText() appends --help and --version to a copy.
    std::vector<OptionHelp> help;
    CLI::App app;
};

CommandLine::CommandLine(std::string program, std::string synopsis, std::string description, std::string epilogue)
    : parts_(std::make_unique<Parts>()) {
    parts_->program = std::move(program);
    parts_->synopsis = std::move(synopsis);
    parts_->description = std::move(description);
    parts_->epilogue = std::move(epilogue);
    CLI::App& app = parts_->app;
    app.name(parts_->program);
    // Called without a name, this removes the help flag CLI11 adds by itself.
    app.set_help_flag();  // --help and --version are taken before CLI11 reads the line
    app.allow_extras();   // and what it does not know is named by parse()
    // Defaults reach only options added after this call, so it has to come before the first one.
    // repeatableOption() overrides the policy for its own option.
    app.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
}

// Destructor and moves are defaulted here, where Parts is complete, because unique_ptr needs that
// to delete it. A moved-from CommandLine has no Parts and may only be destroyed or assigned to.
CommandLine::~CommandLine() = default;
CommandLine::CommandLine(CommandLine&&) noexcept = default;
CommandLine& CommandLine::operator=(CommandLine&&) noexcept = default;

void CommandLine::option(const std::string& names, const std::string& valueName, const std::string& description,
                         std::function<void(const std::string&)> take) {
    // A UsageError thrown by `take` is not a CLI::ParseError, so it passes through parse() with
    // its text unchanged.
    parts_->app.add_option_function<std::string>(names, std::move(take), description)->type_name(valueName);
    parts_->help.push_back({helpNames(names), valueName, description});
}

void CommandLine::option(const std::string& names, const std::string& valueName, const std::string& description,
                         std::optional<std::string>& target) {
    // The target is written only when the option is given, so nullopt left there by the caller
    // still means "not given".
    option(names, valueName, description, [&target](const std::string& value) { target = value; });
}

void CommandLine::repeatableOption(const std::string& names, const std::string& valueName,
                                   const std::string& description, std::vector<std::string>& target) {
    parts_->app.add_option(names, target, description)
        ->type_name(valueName)
        ->allow_extra_args(false)  // one value each time, so that what follows stays an argument
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
    parts_->help.push_back({helpNames(names), valueName, description});
}

// The empty value name in the row is what marks a flag for helpText().
void CommandLine::flag(const std::string& names, const std::string& description, bool& target) {
    parts_->app.add_flag(names, target, description);
    parts_->help.push_back({helpNames(names), {}, description});
}

Request CommandLine::parse(const std::vector<std::string>& arguments) {
    // This scan comes before CLI11 so that a faulty line still gets its help, and no target is
    // touched then. The first match decides: "--version --help" gives the version. After "--" the
    // words no longer count as options.
    for (const std::string& argument : arguments) {
        if (argument == "--") break;
        if (argument == "--help" || argument == "-h") return Request::Help;
        if (argument == "--version") return Request::Version;
    }
    try {
        // CLI11's overload for a vector takes the arguments from the back, hence the reversed
        // order.
        parts_->app.parse(std::vector<std::string>(arguments.rbegin(), arguments.rend()));
    } catch (const CLI::ParseError& error) {
        throw UsageError(reasonOf(error));
    }
    const std::vector<std::string> left = parts_->app.remaining();
    if (!left.empty()) {
        const std::string& first = left.front();
        // Only the first leftover is named. A lone "-" counts as an argument, not as an option.
        throw UsageError(first.starts_with("-") && first.size() > 1 ? "unknown option '" + first + "'"
                                                                    : "unexpected argument '" + first + "'");
    }
    return Request::Run;
}

const std::string& CommandLine::program() const { return parts_->program; }

std::string CommandLine::helpText() const {
    std::vector<OptionHelp> rows = parts_->help;
    rows.push_back({"-h, --help", {}, "show this text and exit"});
    rows.push_back({"--version", {}, "show the program's version and exit"});

    // Finds the widest names that still fit the limit. If "--data DIR" (6 + 1 + 3 = 10) is the
    // widest, the descriptions start at column 14 and have 65 characters. The column cannot exceed
    // 24 + 4, so the subtraction from kHelpWidth below stays positive.
    std::size_t column = 0;
    for (const auto& row : rows) {
        const std::size_t width = row.names.size() + (row.valueName.empty() ? 0 : row.valueName.size() + 1);
        if (width <= kMostNameColumn) column = std::max(column, width);
    }
    column += 4;  // two blanks before the names, two after

    std::string text = "Usage: " + parts_->synopsis + "\n";
    // Only a line break in front is added, so the description must end with its own for a blank
    // line to stand before "Options:".
    if (!parts_->description.empty()) text += "\n" + parts_->description;
    text += "\nOptions:\n";
    for (const auto& row : rows) {
        std::string left = "  " + row.names + (row.valueName.empty() ? "" : " " + row.valueName);
        const auto lines = wrapped(row.description, kHelpWidth - column);
        // `left` already has its two leading blanks; without room for two more behind it, it is
        // printed alone and the description starts on the next line.
        if (left.size() + 2 > column) {
            text += left + "\n";
            left.clear();
        }
        for (const auto& line : lines) {
            // Pads the names on the first line; on later lines `left` is empty, so the same call
            // makes the indent.
            left.resize(column, ' ');
            text += left + line + "\n";
            left.clear();
        }
    }
    if (!parts_->epilogue.empty()) text += "\n" + parts_->epilogue;
    return text;
}

std::string CommandLine::versionText() const {
    return parts_->program + " (uchet) " + kVersion + "\n" + kCopyright + "\n";
}

std::string CommandLine::refusal(const std::string& reason) const {
    return parts_->program + ": " + reason + " (see " + parts_->program + " --help)";
}

std::optional<int> CommandLine::settle(int argc, const char* const* argv, const std::function<void()>& check) {
    try {
        switch (parse(programArguments(argc, argv))) {
            case Request::Help: std::fputs(helpText().c_str(), stdout); return std::fflush(stdout) == 0 ? 0 : 1;
            case Request::Version: std::fputs(versionText().c_str(), stdout); return std::fflush(stdout) == 0 ? 0 : 1;
            case Request::Run: break;
        }
        if (check) check();
    } catch (const UsageError& error) {
        std::fprintf(stderr, "%s\n", refusal(error.what()).c_str());
        return kExitUsage;
    }
    return std::nullopt;
}

}  // namespace cli
