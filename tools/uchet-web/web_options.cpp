#include "web_options.h"

#include <cstdlib>

#include <boost/asio/ip/address.hpp>

#include "cli/data_and_window_options.h"
#include "cli/now_option.h"
#include "cli/statement_options.h"
#include "cli/whole_number.h"

namespace web {
namespace {

constexpr const char* kSynopsis =
    "uchet-web [--data DIR] [--listen ADDR:PORT] [--from HH:MM] [--to HH:MM] [--token-file FILE]\n"
    "                 [--allow-host NAME]... [--connections-per-address N] [--access-log FILE|-]\n"
    "                 [--now \"YYYY-MM-DD HH:MM:SS\"]\n"
    "                 [--executor TEXT] [--customer TEXT] [--basis TEXT] [--vat TEXT]\n"
    "                 [--prepared-by TEXT] [--checked-by TEXT] [--number TEXT] [--settings FILE]";

// "Once a minute" is the default refreshMs of 60000 in WebOptions, put into words; the two change
// together.
constexpr const char* kDescription =
    "Serves the production board as a read-only web page, and its figures as JSON and as\n"
    "Prometheus metrics. Loads the product volumes and tariffs at start, then runs the board's\n"
    "refresh pass at once and once a minute, and answers every request from the last pass's\n"
    "result. It never writes to the data directory.\n"
    "\n"
    "Standard error gets the board's journal lines, each with its priority for systemd: <3> for\n"
    "a failed pass (with its message), <6> when passes work again, <4> when a line has had no\n"
    "record for more than 5 minutes of the shift window and <6> when its records come again;\n"
    "each once per change, never once per pass.\n";

constexpr const char* kEpilogue =
    "Pages:\n"
    "  /               the board, updating itself every minute\n"
    "  /api/v1/board   the labels the pass wrote, its status and each line's last record,\n"
    "                  as JSON\n"
    "  /metrics        the figures in base units, the lines the board finds quiet, the\n"
    "                  shift window, the pass and the process (Prometheus text format;\n"
    "                  alert rules for it in /usr/share/uchet/prometheus/uchet-alerts.yml)\n"
    "  /healthz        200 when the last pass worked, 503 with its message otherwise\n"
    "                  or while Volum.dbf and Tarif.DBF are not loaded\n"
    "  /favicon.ico    the board's icon\n"
    "  / and /api/v1/board take ?from=HH:MM&to=HH:MM for another shift window.\n"
    "  A request is answered only when its Host header names the service: localhost, a\n"
    "  loopback address, the listen address (on 0.0.0.0 or ::, the address the client\n"
    "  connected to), the machine's host name, or a name given with --allow-host; one\n"
    "  without a Host header (as HTTP/1.0 allows) is refused too. The pages of past\n"
    "  shifts are made by four workers with room for 16 more requests; beyond that they\n"
    "  are answered 503 with Retry-After. The board, /metrics and /healthz are never\n"
    "  held up by them.\n"
    "\n"
    "Exit status:\n"
    "  0 after SIGTERM or SIGINT, 1 when it cannot listen, 2 for a bad command line,\n"
    "  3 after SIGTERM or SIGINT when a history request's or a pass's table\n"
    "  reading had not ended 10 s later (a hung network share).\n";

void takeListen(const std::string& value, WebOptions& options) {
    const std::size_t colon = value.rfind(':');
    if (colon == std::string::npos || colon == 0) throw cli::UsageError("--listen: '" + value + "' is not ADDR:PORT");
    std::string host = value.substr(0, colon);
    const std::string port = value.substr(colon + 1);
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
    boost::system::error_code error;
    const auto address = boost::asio::ip::make_address(host, error);
    if (error) throw cli::UsageError("--listen: '" + host + "' is not an IP address");
    const std::optional<unsigned short> number = cli::readWholeNumber<unsigned short>(port);
    if (!number) throw cli::UsageError("--listen: '" + port + "' is not a port number");
    options.listenAddress = address.to_string();
    options.listenPort = *number;
}

}  // namespace

cli::CommandLine webCommandLine(WebOptions& options) {
    cli::CommandLine commandLine("uchet-web", kSynopsis, kDescription, kEpilogue);
    cli::addDataOption(commandLine, options.dataDirectory);
    commandLine.option("--listen", "ADDR:PORT",
                       "listen there (default 127.0.0.1:8080; [::1]:8080 for IPv6; port 0 takes a free "
                       "one); another address than loopback without --token-file warns",
                       [&options](const std::string& value) { takeListen(value, options); });
    cli::addWindowOptions(commandLine, options.fromText, options.toText);
    commandLine.option("--token-file", "FILE",
                       "require the token in FILE (one line of 16 to 256 printable characters) on every "
                       "page but /healthz, as \"Authorization: Bearer TOKEN\" or ?token=TOKEN",
                       [&options](const std::string& value) {
                           if (value.empty()) throw cli::UsageError("--token-file needs a file");
                           options.tokenFile = value;
                       });
    commandLine.option("--access-log", "FILE",
                       "append one line per request to FILE (- for standard error): local time, address, "
                       "method, path and query without the token, status, body bytes, milliseconds; "
                       "off by default; SIGHUP opens FILE again (after a rotation)",
                       [&options](const std::string& value) {
                           if (value.empty())
                               throw cli::UsageError("--access-log needs a file, or - for standard error");
                           options.accessLog = value;
                       });
    commandLine.repeatableOption("--allow-host", "NAME",
                                 "also answer requests whose Host is NAME (a name the machine is reached by "
                                 "through DNS or a proxy); may be given again",
                                 options.allowedHosts);
    commandLine.option("--connections-per-address", "N",
                       "at most N connections open from one client address at a time (default 32; 1 to "
                       "512, the bound over all of them); behind a reverse proxy every client has the "
                       "proxy's address: raise it there",
                       [&options](const std::string& value) {
                           const std::optional<unsigned> number = cli::readWholeNumber<unsigned>(value, 1, 512);
                           if (!number) {
                               throw cli::UsageError("--connections-per-address: '" + value +
                                                     "' is not a number from 1 to 512");
                           }
                           options.connectionsPerAddress = *number;
                       });
    cli::addNowOption(commandLine, options.now,
                      "start the service's clock at this local instant, as \"YYYY-MM-DD HH:MM:SS\" "
                      "(\".mmm\" may follow), and let it run on in real time from there: the passes, the "
                      "board's instant, the history's current month and running shift and the access "
                      "log read it (for tests and demonstrations)");
    // The statements' parties, as uchet-report takes them; a service reads them with --settings
    // /etc/uchet/uchet.ini, as it has no home of its own.
    cli::addStatementOptions(commandLine, options.statement);
    return commandLine;
}

void takeRefreshFromEnvironment(WebOptions& options) {
    const char* text = std::getenv("UCHET_WEB_REFRESH_MS");
    if (!text || !*text) return;
    const std::string value(text);
    const std::optional<int> ms = cli::readWholeNumber<int>(value, 100, 3600000);
    if (!ms) {
        throw cli::UsageError("UCHET_WEB_REFRESH_MS: '" + value +
                              "' is not a number of milliseconds from 100 to 3600000");
    }
    options.refreshMs = *ms;
}

}  // namespace web
