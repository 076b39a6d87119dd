#include <csignal>

#include "core/stop_requests.h"

namespace uchet {

void onStopRequest(void (*stop)(), unsigned) {
    static void (*handler)() = nullptr;
    handler = stop;
    const auto call = [](int) { handler(); };
    std::signal(SIGINT, call);
    std::signal(SIGTERM, call);
}

}  // namespace uchet
