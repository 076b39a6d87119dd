#pragma once

namespace uchet {

// Has `stop` called when the user or the system asks the program to stop: SIGINT and SIGTERM
// on POSIX (from a signal handler); Ctrl+C, Ctrl+Break and the console window's closing on
// Windows (from the console's control thread, which Windows ends the process after when it
// returns from a close; the handler waits up to `closeGrace` milliseconds there for the program
// to finish). `stop` must only do what is safe in a signal handler: set an atomic flag. One
// implementation per platform (stop_requests_posix.cpp, stop_requests_windows.cpp).
void onStopRequest(void (*stop)(), unsigned closeGraceMs = 5000);

}  // namespace uchet
