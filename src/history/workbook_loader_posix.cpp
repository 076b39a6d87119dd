// The workbook writer loaded when a workbook is first asked for (Linux; Windows calls it
// directly, workbook_loader_windows.cpp): from beside the program's own file, where the build
// tree has it, or from the program's private directory as installed
// (<prefix>/lib/<multiarch>/uchet). Only those two places: never a path the environment or a
// request could name.
#include <dlfcn.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "history/report_formats.h"
#include "history/workbook_build.h"
#include "history/workbook_module.h"

namespace history {

namespace {

// The directory of the running program's own file.
std::filesystem::path programDirectory() {
    std::vector<char> buffer(4096);
    const ssize_t length = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (length <= 0 || static_cast<std::size_t>(length) >= buffer.size()) return {};
    return std::filesystem::path(std::string(buffer.data(), static_cast<std::size_t>(length))).parent_path();
}

struct LoadedWriter {
    UchetWriteWorkbook entry = nullptr;
    std::string failure;  // why there is none
};

LoadedWriter loadWriter() {
    LoadedWriter loaded;
    const std::filesystem::path directory = programDirectory();
    if (directory.empty()) {
        loaded.failure = std::string("cannot find the program's own file: ") + std::strerror(errno);
        return loaded;
    }
    std::string tried;
    for (const std::filesystem::path& place :
         {directory / kWorkbookModule, directory / UCHET_WORKBOOK_DIRECTORY / kWorkbookModule}) {
        // Loaded for good: its code runs as long as the program may write workbooks.
        void* module = ::dlopen(place.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!module) {
            const char* reason = ::dlerror();
            tried += std::string(tried.empty() ? "" : "; ") + (reason ? reason : place.string());
            continue;
        }
        if (void* entry = ::dlsym(module, kWorkbookEntry)) {
            loaded.entry = reinterpret_cast<UchetWriteWorkbook>(entry);
            return loaded;
        }
        tried += std::string(tried.empty() ? "" : "; ") + place.string() + " has no " + kWorkbookEntry;
        ::dlclose(module);
    }
    loaded.failure = std::string("the workbook writer ") + kWorkbookModule + " is not installed (" + tried + ")";
    return loaded;
}

const LoadedWriter& writer() {
    static const LoadedWriter kLoaded = loadWriter();  // once, whichever thread asks first
    return kLoaded;
}

}  // namespace

void loadWorkbookWriter() {
    // On a thread of its own: nothing may escape it. What failed fails xlsxReport() again.
    try {
        writer();
    } catch (...) {}
}

std::string xlsxReport(const Report& report) {
    const LoadedWriter& loaded = writer();
    if (!loaded.entry) throw std::runtime_error("cannot write the workbook: " + loaded.failure);
    std::string workbook;
    char error[512] = {};
    WorkbookCall call;
    call.build = kWorkbookBuild;
    call.report = &report;
    call.context = &workbook;
    call.take = [](void* context, const char* bytes, std::size_t size) {
        static_cast<std::string*>(context)->assign(bytes, size);
    };
    call.error = error;
    call.errorSize = sizeof error;
    if (loaded.entry(&call) != 0) throw std::runtime_error(error[0] ? error : "cannot write the workbook");
    return workbook;
}

}  // namespace history
