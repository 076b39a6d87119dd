#pragma once

namespace uchet {

// The processors this process may run on (a container, taskset or job object may allow fewer
// than the machine has); at least 1. One implementation per platform (processors_posix.cpp,
// processors_windows.cpp).
unsigned processorsAllowed();

// The processor the calling thread runs on now; -1 where the system does not say.
int currentProcessor();

// Moves the calling thread to another processor it may run on than `processor` (one that
// currentProcessor gave), if there is one, and then lets it run anywhere again. For a thread just
// started to work beside the one that started it: Linux starts it on its starter's processor,
// where the two share one processor until the next balancing moves one of them, milliseconds
// later. Does nothing for -1, or where the system places new threads itself (Windows).
void moveOffProcessor(int processor);

}  // namespace uchet
