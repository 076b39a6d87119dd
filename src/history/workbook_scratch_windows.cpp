// The workbook's scratch directory and C locale on Windows.
#include <windows.h>

#include <clocale>
#include <cstring>
#include <random>
#include <stdexcept>
#include <string>
#include <system_error>

#include "core/path_text.h"
#include "history/workbook_scratch.h"

namespace history {

PrivateDirectory::PrivateDirectory() {
    // The user's temporary folder (%TEMP%), whose permissions are the user's alone; a new name
    // that did not exist, so nothing of another program's is written into or removed.
    wchar_t base[MAX_PATH + 1] = {};
    const DWORD length = GetTempPathW(MAX_PATH + 1, base);
    if (length == 0 || length > MAX_PATH) throw std::runtime_error("cannot find the temporary folder");
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::filesystem::path candidate =
            std::filesystem::path(base) / (L"uchet-xlsx-" + std::to_wstring(random()) + std::to_wstring(random()));
        if (CreateDirectoryW(candidate.c_str(), nullptr)) {
            path_ = candidate;
            return;
        }
        if (GetLastError() != ERROR_ALREADY_EXISTS) break;
    }
    throw std::runtime_error("cannot make a temporary directory in " + uchet::utf8Of(base));
}

PrivateDirectory::~PrivateDirectory() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

// The C runtime's numeric locale, for this thread where the runtime keeps one per thread
// (_configthreadlocale); where it does not (an older msvcrt.dll, Wine's), for the process, which
// the caller's one-workbook-at-a-time lock covers: our programs set no other locale.
CLocaleOnThisThread::CLocaleOnThisThread() {
    const int settings = _configthreadlocale(_ENABLE_PER_THREAD_LOCALE);
    previous_ = reinterpret_cast<void*>(static_cast<std::intptr_t>(settings));
    const char* current = std::setlocale(LC_NUMERIC, nullptr);
    c_ = current ? _strdup(current) : nullptr;
    if (!std::setlocale(LC_NUMERIC, "C")) throw std::runtime_error("cannot make the C locale");
}

CLocaleOnThisThread::~CLocaleOnThisThread() {
    if (c_) {
        std::setlocale(LC_NUMERIC, static_cast<const char*>(c_));
        std::free(c_);
    }
    const int settings = static_cast<int>(reinterpret_cast<std::intptr_t>(previous_));
    if (settings != -1) _configthreadlocale(settings);
}

}  // namespace history
