// The workbook writer on Windows, where every program is one static .exe: called directly
// (workbook_loader_posix.cpp loads it on Linux).
#include "history/report_formats.h"
#include "history/workbook_module.h"

namespace history {

void loadWorkbookWriter() {}

std::string xlsxReport(const Report& report) { return writeWorkbook(report); }

}  // namespace history
