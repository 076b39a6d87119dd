#pragma once

#include "cli/command_line.h"
#include "history/statement.h"

namespace cli {

// The statement's parties of uchet-report and uchet-web, one option per fact of
// history::kStatementSettings (--executor TEXT, --customer TEXT, ...), and --settings FILE.
void addStatementOptions(CommandLine& commandLine, history::StatementOptions& options);

}  // namespace cli
