#include <windows.h>

#include <bit>
#include <thread>

#include "core/processors.h"

namespace uchet {

unsigned processorsAllowed() {
    // The process's affinity mask covers its processor group (up to 64); the machine's count
    // where it cannot be read.
    DWORD_PTR process = 0;
    DWORD_PTR system = 0;
    unsigned processors = std::thread::hardware_concurrency();
    if (GetProcessAffinityMask(GetCurrentProcess(), &process, &system) && process != 0)
        processors = static_cast<unsigned>(std::popcount(static_cast<std::uint64_t>(process)));
    return processors > 0 ? processors : 1;
}

// Windows puts a thread it starts on an idle processor of its own accord.
int currentProcessor() { return -1; }

void moveOffProcessor(int) {}

}  // namespace uchet
