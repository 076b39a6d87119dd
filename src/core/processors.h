#pragma once

namespace uchet {

// The processors this process may run on (a container, taskset or job object may allow fewer
// than the machine has); at least 1. One implementation per platform (processors_posix.cpp,
// processors_windows.cpp).
unsigned processorsAllowed();

}  // namespace uchet
