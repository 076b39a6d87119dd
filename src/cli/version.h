#pragma once

namespace cli {

// The project's version and copyright, as every program's --version (and man page) shows them.
extern const char* const kVersion;
extern const char* const kCopyright;

}  // namespace cli
