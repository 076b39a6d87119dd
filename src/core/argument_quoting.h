#pragma once

// A command line for a program Windows starts (CreateProcessW, a service's binary path) is one
// string, which the program splits again with CommandLineToArgvW's rules. Windows only
// (argument_quoting_windows.cpp).

#include <string>

namespace uchet {

// One argument as CommandLineToArgvW reads it back: in quotes, a quote escaped, and the
// backslashes before a quote (or the closing one) doubled.
std::wstring quotedArgument(const std::wstring& argument);

}  // namespace uchet
