#pragma once

#include <filesystem>

namespace history {

// libxlsxwriter writes to a named file, with its scratch files beside: all of it goes into a
// directory of our own (mode 0700 under $TMPDIR on POSIX; under the user's temporary folder on
// Windows, which only that user may read), removed as soon as the bytes are read back.
class PrivateDirectory {
public:
    PrivateDirectory();
    ~PrivateDirectory();
    PrivateDirectory(const PrivateDirectory&) = delete;
    PrivateDirectory& operator=(const PrivateDirectory&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// libxlsxwriter writes numbers with snprintf, which follows LC_NUMERIC: under a locale with a
// decimal comma, in a program that set one, "72,24" would land in the XML. The thread writes
// in the C locale for the length of the workbook; other threads keep theirs.
class CLocaleOnThisThread {
public:
    CLocaleOnThisThread();
    ~CLocaleOnThisThread();
    CLocaleOnThisThread(const CLocaleOnThisThread&) = delete;
    CLocaleOnThisThread& operator=(const CLocaleOnThisThread&) = delete;

private:
    void* previous_ = nullptr;  // the thread's locale before (POSIX), or its settings (Windows)
    void* c_ = nullptr;
};

}  // namespace history
