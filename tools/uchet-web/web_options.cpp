#include "web_options.h"

#include <charconv>

#include <boost/asio/ip/address.hpp>

#include "web_request.h"

namespace web {

const char* const kWebUsage =
    "Usage: uchet-web [--data DIR] [--listen ADDR:PORT] [--from HH:MM] [--to HH:MM] [--token-file FILE]\n"
    "\n"
    "Serves the production board as a read-only web page, its figures as JSON and as\n"
    "Prometheus metrics. Loads the product volumes and tariffs at start, then runs the board's\n"
    "refresh pass once a minute and answers every request from the last pass's result.\n"
    "\n"
    "  --data DIR         read the tables from DIR instead of the directory of the alias Tolm\n"
    "  --listen ADDR:PORT listen there (default 127.0.0.1:8080; [::1]:8080 for IPv6; port 0 picks\n"
    "                     a free one); another address than loopback without --token-file warns\n"
    "  --from TEXT        the shift window's From text (at most 5 characters; default 08:00)\n"
    "  --to TEXT          the shift window's To text (at most 5 characters; default 20:30)\n"
    "  --token-file FILE  require the token in FILE (one line, 16 to 256 printable characters) on\n"
    "                     every page but /healthz: \"Authorization: Bearer TOKEN\" or ?token=TOKEN\n"
    "  --help             show this text\n"
    "  --version          show the version\n"
    "\n"
    "Pages: / (the board), /api/v1/board (JSON), /metrics (Prometheus), /healthz.\n"
    "Exit status: 0 after SIGTERM or SIGINT, 1 when it cannot listen, 2 for a bad command line.\n";

namespace {

void ParseListen(const std::string& value, WebOptions& options) {
    const std::size_t colon = value.rfind(':');
    if (colon == std::string::npos || colon == 0) throw OptionError("--listen: '" + value + "' is not ADDR:PORT");
    std::string host = value.substr(0, colon);
    const std::string port = value.substr(colon + 1);
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
    boost::system::error_code error;
    const auto address = boost::asio::ip::make_address(host, error);
    if (error) throw OptionError("--listen: '" + host + "' is not an IP address");
    unsigned number = 0;
    const auto result = std::from_chars(port.data(), port.data() + port.size(), number);
    if (port.empty() || result.ec != std::errc{} || result.ptr != port.data() + port.size() || number > 65535) {
        throw OptionError("--listen: '" + port + "' is not a port number");
    }
    options.listenAddress = address.to_string();
    options.listenPort = static_cast<unsigned short>(number);
}

std::string WindowOption(const std::string& option, const std::string& value) {
    if (CharacterCount(value) > kMaxWindowTextCharacters) {
        throw OptionError(option + ": '" + value + "' is longer than 5 characters");
    }
    return value;
}

}  // namespace

WebOptions ParseWebOptions(const std::vector<std::string>& arguments) {
    WebOptions options;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& option = arguments[i];
        if (option == "--help" || option == "-h") {
            options.help = true;
            continue;
        }
        if (option == "--version") {
            options.version = true;
            continue;
        }
        const bool takesValue = option == "--data" || option == "--listen" || option == "--from" || option == "--to" ||
                                option == "--token-file" || option == "--refresh-ms";
        if (!takesValue) {
            throw OptionError(option.starts_with("-") ? "unknown option '" + option + "'"
                                                      : "unexpected argument '" + option + "'");
        }
        if (i + 1 == arguments.size()) throw OptionError(option + " needs a value");
        const std::string& value = arguments[++i];
        if (option == "--data") {
            if (value.empty()) throw OptionError("--data needs a directory");
            options.dataDirectory = value;
        } else if (option == "--listen") {
            ParseListen(value, options);
        } else if (option == "--from") {
            options.fromText = WindowOption(option, value);
        } else if (option == "--to") {
            options.toText = WindowOption(option, value);
        } else if (option == "--token-file") {
            if (value.empty()) throw OptionError("--token-file needs a file");
            options.tokenFile = value;
        } else {
            int ms = 0;
            const auto result = std::from_chars(value.data(), value.data() + value.size(), ms);
            if (result.ec != std::errc{} || result.ptr != value.data() + value.size() || ms < 100 || ms > 3600000) {
                throw OptionError("--refresh-ms: '" + value + "' is not a number of milliseconds from 100 to 3600000");
            }
            options.refreshMs = ms;
        }
    }
    return options;
}

}  // namespace web
