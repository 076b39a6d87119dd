#pragma once

#include <string>

namespace test_support {

// The process's environment as the platform sets it (setenv on POSIX, _putenv_s on Windows,
// which the C runtime and Windows' own calls both see). One implementation per platform
// (environment_posix.cpp, environment_windows.cpp).
void setEnvironment(const std::string& name, const std::string& value);
void unsetEnvironment(const std::string& name);

}  // namespace test_support
