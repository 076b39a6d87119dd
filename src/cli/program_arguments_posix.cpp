#include <algorithm>

#include "cli/program_arguments.h"

namespace cli {

std::vector<std::string> programArguments(int argc, const char* const* argv) {
    return std::vector<std::string>(argv + std::min(argc, 1), argv + argc);
}

}  // namespace cli
