#pragma once

// The C library's locale set for one scope, as QApplication sets it from the environment on the
// plant's machines, for tests that run our text code under it in-process.

#include <clocale>
#include <string>

namespace test_support {

// The locales the board meets: the plant's PCs run ru_RU.UTF-8; de_DE.UTF-8 has a decimal
// comma too and "." as its digit grouping. scripts/test makes sure both exist. The C runtime of
// Windows names them Russian_Russia.1251 and German_Germany.1252. One list per platform
// (comma_locales_posix.cpp, comma_locales_windows.cpp).
extern const char* const kCommaLocales[2];

class ProcessLocale {
public:
    // category: LC_ALL, or one category alone (LC_NUMERIC) over the C locale.
    ProcessLocale(int category, const char* name) : saved_(std::setlocale(LC_ALL, nullptr)) {
        std::setlocale(LC_ALL, "C");
        active_ = std::setlocale(category, name) != nullptr;
    }
    ~ProcessLocale() { std::setlocale(LC_ALL, saved_.c_str()); }
    ProcessLocale(const ProcessLocale&) = delete;
    ProcessLocale& operator=(const ProcessLocale&) = delete;

    // False when the locale is not installed: the scope then runs under C and proves nothing.
    bool active() const { return active_; }

private:
    std::string saved_;
    bool active_ = false;
};

}  // namespace test_support
