#include "history/side_by_side.h"

#include <sched.h>

#include <algorithm>
#include <thread>

namespace history {

std::size_t requestThreads() {
    // The processors of the affinity mask (a container or taskset may allow fewer than the
    // machine has); the machine's count where the mask cannot be read.
    std::size_t processors = std::thread::hardware_concurrency();
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof allowed, &allowed) == 0) processors = static_cast<std::size_t>(CPU_COUNT(&allowed));
    return std::clamp<std::size_t>(processors, 1, 8);
}

}  // namespace history
