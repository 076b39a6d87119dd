#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "core/calendar.h"
#include "stats/window_texts.h"
#include "history/statement.h"

namespace web {

struct WebOptions {
    std::optional<std::string> dataDirectory;  // instead of the alias Tolm
    std::string listenAddress = "127.0.0.1";
    unsigned short listenPort = 8080;
    std::string fromText{stats::kDefaultFromText};  // the board's dialog's initial texts
    std::string toText{stats::kDefaultToText};
    std::optional<std::string> tokenFile;
    std::optional<std::string> accessLog;   // a file, or "-" for standard error; none by default
    int refreshMs = 60000;                  // one pass a minute
    std::vector<std::string> allowedHosts;  // --allow-host: names besides the service's own
    std::size_t connectionsPerAddress = 32;
    // --now: the service's clock starts at this local instant and runs on from there.
    std::optional<uchet::LocalDateTime> now;
    history::StatementOptions statement;  // over [statement] of uchet.ini
};

// uchet-web's command line on the shared parser; the values land in `options`.
cli::CommandLine webCommandLine(WebOptions& options);

// Tests shorten the pass interval with UCHET_WEB_REFRESH_MS (100 to 3600000); it is no
// option of the program's. Throws cli::UsageError for a value out of range.
void takeRefreshFromEnvironment(WebOptions& options);

}  // namespace web
