#include <sched.h>

#include <thread>

#include "core/processors.h"

namespace uchet {

unsigned processorsAllowed() {
    // The machine's count where the affinity mask cannot be read.
    unsigned processors = std::thread::hardware_concurrency();
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof allowed, &allowed) == 0) processors = static_cast<unsigned>(CPU_COUNT(&allowed));
    return processors > 0 ? processors : 1;
}

}  // namespace uchet
