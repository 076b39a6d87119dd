#pragma once

// The workbook writer's one entry. On Linux it lives in a module of its own (uchet-workbook.so,
// which alone links libxlsxwriter and through it minizip, zlib and libcrypto), loaded by
// xlsxReport() when a workbook is first asked for, so that no other statement, page or program
// start pays for loading those libraries; on Windows, where every program is one static .exe,
// xlsxReport() calls it directly.
//
// The module carries its own copy of the C++ runtime (linked statically, its symbols hidden), as
// the programs that load it may carry theirs or use the shared one: across the boundary there is
// therefore only C. Nothing made on one side is freed on the other (the bytes are handed to the
// caller's function, which copies them), no exception crosses (a failure comes back as a status
// and a text in the caller's buffer), and no runtime state is shared. The report itself is read,
// never changed, by the module's code: both sides are compiled from the same headers in the same
// build, and the runtime's containers and strings have the same layout in every copy of one
// compiler's library; the build each side is of (a digest of the headers that lay out the report)
// is passed and checked all the same, so that a program that has run since before an upgrade
// refuses the new module instead of misreading its report.
#include <cstddef>

#include "history/report.h"

namespace history {

// What the program hands the module besides the report: the build it is of (kWorkbookBuild of
// the generated history/workbook_build.h), and where the workbook's bytes and a failure's
// reason go.
struct WorkbookCall {
    const char* build = nullptr;
    const Report* report = nullptr;
    void* context = nullptr;
    void (*take)(void* context, const char* bytes, std::size_t size) = nullptr;  // called once, on success
    char* error = nullptr;  // the reason of a failure, NUL-terminated, cut to errorSize
    std::size_t errorSize = 0;
};

// The workbook itself (report_xlsx.cpp): throws std::runtime_error when it cannot be made.
std::string writeWorkbook(const Report& report);

}  // namespace history

// 0 when the workbook was made and handed to call->take; else nonzero with the reason in call->error.
extern "C" int uchetWriteWorkbook(const history::WorkbookCall* call) noexcept;
using UchetWriteWorkbook = int (*)(const history::WorkbookCall* call) noexcept;
inline constexpr const char* kWorkbookEntry = "uchetWriteWorkbook";
inline constexpr const char* kWorkbookModule = "uchet-workbook.so";
