#include <boost/asio/post.hpp>

#include <mutex>

#include "core/stop_requests.h"
#include "service_host.h"
#include "stop_requests.h"

namespace uchet_web {
namespace {

// The console's control thread only posts the stop to the I/O thread.
std::mutex held;
boost::asio::io_context* stopIo = nullptr;
std::function<void()> stopWork;

void requestStop() {
    const std::lock_guard lock(held);
    if (stopIo) boost::asio::post(*stopIo, stopWork);
}

}  // namespace

void requestServiceStop() { requestStop(); }

std::shared_ptr<void> awaitStopRequests(boost::asio::io_context& io, std::function<void()> stop,
                                        std::function<void()>) {
    {
        const std::lock_guard lock(held);
        stopIo = &io;
        stopWork = std::move(stop);
    }
    uchet::onStopRequest(requestStop);
    return std::shared_ptr<void>(nullptr, [](void*) {
        const std::lock_guard lock(held);
        stopIo = nullptr;
    });
}

}  // namespace uchet_web
