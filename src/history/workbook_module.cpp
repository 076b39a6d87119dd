// The workbook writer's entry as the module (Linux) or the program (Windows) holds it: C on the
// outside, the workbook's C++ inside; see workbook_module.h.
#include <algorithm>
#include <cstring>
#include <exception>
#include <string>

#include "history/workbook_build.h"
#include "history/workbook_module.h"

namespace {

int failed(const history::WorkbookCall& call, const char* reason) {
    if (call.error && call.errorSize > 0) {
        const std::size_t length = std::min(std::strlen(reason), call.errorSize - 1);
        std::memcpy(call.error, reason, length);
        call.error[length] = '\0';
    }
    return 1;
}

}  // namespace

extern "C" int uchetWriteWorkbook(const history::WorkbookCall* call) noexcept {
    if (!call || !call->report || !call->take) return 1;
    if (!call->build || std::strcmp(call->build, kWorkbookBuild) != 0)
        return failed(*call,
                      "the workbook writer is of another build than this program (after an upgrade, restart "
                      "the program)");
    try {
        const std::string workbook = history::writeWorkbook(*call->report);
        call->take(call->context, workbook.data(), workbook.size());
        return 0;
    } catch (const std::exception& e) {
        return failed(*call, e.what());
    } catch (...) {
        return failed(*call, "the workbook writer failed");
    }
}
