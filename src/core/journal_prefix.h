#pragma once

#include "core/journal.h"

namespace uchet {

// What starts a journal line of `priority`: "<3>" where systemd's journal reads the priority
// from it (POSIX), nothing on Windows, where the lines go to a console or a log file as they
// are. One implementation per platform (journal_prefix_posix.cpp, journal_prefix_windows.cpp).
const char* journalPrefix(Priority priority);  // a literal: nothing to allocate

}  // namespace uchet
