#include <windows.h>

#include "core/stop_requests.h"

namespace uchet {
namespace {

void (*handler)() = nullptr;
DWORD grace = 0;

BOOL WINAPI onControl(DWORD event) {
    switch (event) {
        case CTRL_C_EVENT:
        case CTRL_BREAK_EVENT: handler(); return TRUE;
        case CTRL_CLOSE_EVENT:
        case CTRL_LOGOFF_EVENT:
        case CTRL_SHUTDOWN_EVENT:
            // Windows ends the process when this returns: the program gets its time to finish.
            handler();
            Sleep(grace);
            return TRUE;
        default: return FALSE;
    }
}

}  // namespace

void onStopRequest(void (*stop)(), unsigned closeGraceMs) {
    handler = stop;
    grace = closeGraceMs;
    SetConsoleCtrlHandler(onControl, TRUE);
}

}  // namespace uchet
