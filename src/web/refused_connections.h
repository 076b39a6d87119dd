#pragma once

// Connections closed at once, unanswered, for being over a bound, and those waiting for a
// request that were ended to make room for a new one: counted so that /metrics shows a bound
// that is too low (behind a reverse proxy every client has the proxy's address). Answers whose
// write failed are counted beside them.

#include <atomic>
#include <cstdint>

namespace web {

struct RefusedCounts {
    std::uint64_t perAddress = 0;     // over the bound of connections from one client address
    std::uint64_t total = 0;          // over the bound of all open connections
    std::uint64_t closedForRoom = 0;  // waiting for a request, ended to make room for a new one
    std::uint64_t writeErrors = 0;    // answers whose write failed or timed out
};

class RefusedConnections {
public:
    void overPerAddress() { perAddress_.fetch_add(1, std::memory_order_relaxed); }
    void overTotal() { total_.fetch_add(1, std::memory_order_relaxed); }
    void closedForRoom() { closedForRoom_.fetch_add(1, std::memory_order_relaxed); }
    void writeFailed() { writeErrors_.fetch_add(1, std::memory_order_relaxed); }
    RefusedCounts counts() const {
        return {perAddress_.load(std::memory_order_relaxed), total_.load(std::memory_order_relaxed),
                closedForRoom_.load(std::memory_order_relaxed), writeErrors_.load(std::memory_order_relaxed)};
    }

private:
    // Counted on the server's I/O thread, read by counts() from any (a /metrics answer): atomic,
    // relaxed, since each is a count alone and orders nothing else.
    std::atomic<std::uint64_t> perAddress_{0};
    std::atomic<std::uint64_t> total_{0};
    std::atomic<std::uint64_t> closedForRoom_{0};
    std::atomic<std::uint64_t> writeErrors_{0};
};

}  // namespace web
