#include "pass_arguments.h"

#include <cstddef>

#include "core/instant_text.h"

namespace uchet_pass {

const char* const kUsage =
    "Usage: uchet-pass [--data DIR] [--now \"YYYY-MM-DD HH:MM:SS.mmm\"] [--from TEXT] [--to TEXT]\n"
    "\n"
    "Loads the product volumes and tariffs (Volum.dbf, Tarif.DBF) and runs one refresh pass of\n"
    "the production board over the two line tables, writing every label the board would set.\n"
    "\n"
    "  --data DIR   read the tables from DIR instead of the directory of the alias Tolm\n"
    "  --now TIME   run at this local instant instead of the real clock; the milliseconds\n"
    "               (\".mmm\") may be left out\n"
    "  --from TEXT  the shift window's From text, as typed into the board's dialog (at most\n"
    "               5 characters; default \"08:00\")\n"
    "  --to TEXT    the shift window's To text (at most 5 characters; default \"20:30\")\n"
    "  --help       show this text\n"
    "\n"
    "Output: one line per label written, in the order written: the label's name, a TAB and\n"
    "its text. An error while loading the volumes or tariffs is shown on stderr and the pass\n"
    "goes on with what was loaded.\n"
    "\n"
    "Exit status: 0 when the pass ran (the daily pause from 7:00 to 7:30 included), 1 when it\n"
    "ended with an error (its message on stderr; the labels written before it stay on\n"
    "stdout), 2 for a bad command line.\n";

namespace {

// The dialog's fields take at most five characters.
constexpr std::size_t kMaxWindowTextCharacters = 5;

std::size_t CharacterCount(const std::string& utf8) {
    std::size_t count = 0;
    for (const unsigned char c : utf8) {
        if ((c & 0xC0) != 0x80) ++count;  // continuation bytes belong to the character before
    }
    return count;
}

std::string WindowText(const std::string& option, const std::string& value) {
    if (CharacterCount(value) > kMaxWindowTextCharacters) {
        throw ArgumentError(option + ": '" + value + "' is longer than 5 characters");
    }
    return value;
}

}  // namespace

PassArguments ParsePassArguments(const std::vector<std::string>& arguments) {
    PassArguments parsed;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& option = arguments[i];
        if (option == "--help" || option == "-h") {
            parsed.help = true;
            continue;
        }
        if (option != "--data" && option != "--now" && option != "--from" && option != "--to") {
            throw ArgumentError(option.starts_with("-") ? "unknown option '" + option + "'"
                                                        : "unexpected argument '" + option + "'");
        }
        if (i + 1 == arguments.size()) throw ArgumentError(option + " needs a value");
        const std::string& value = arguments[++i];
        if (option == "--data") {
            if (value.empty()) throw ArgumentError("--data needs a directory");
            parsed.dataDirectory = value;
        } else if (option == "--now") {
            parsed.now = uchet::readInstantText(value);
            if (!parsed.now) {
                throw ArgumentError("--now: '" + value +
                                    "' is not a local time of the form YYYY-MM-DD HH:MM:SS[.mmm]");
            }
        } else if (option == "--from") {
            parsed.fromText = WindowText(option, value);
        } else {
            parsed.toText = WindowText(option, value);
        }
    }
    return parsed;
}

}  // namespace uchet_pass
