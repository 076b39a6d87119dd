// The workbook's scratch directory and C locale on POSIX (one implementation per platform,
// workbook_scratch_windows.cpp beside it).
#include <locale.h>
#include <stdlib.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>
#include <system_error>

#include "history/workbook_scratch.h"

namespace history {

PrivateDirectory::PrivateDirectory() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/uchet-xlsx-XXXXXX";
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("cannot make a temporary directory " + pattern + ": " + std::strerror(errno));
    path_ = pattern;
}

PrivateDirectory::~PrivateDirectory() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

CLocaleOnThisThread::CLocaleOnThisThread() {
    const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    if (c == static_cast<locale_t>(nullptr)) throw std::runtime_error("cannot make the C locale");
    c_ = c;
    previous_ = uselocale(c);
}

CLocaleOnThisThread::~CLocaleOnThisThread() {
    uselocale(static_cast<locale_t>(previous_));
    freelocale(static_cast<locale_t>(c_));
}

}  // namespace history
