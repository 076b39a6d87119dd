#pragma once

// A std::mutex the thread-safety analysis sees (libstdc++'s own carries no annotations), and
// its scoped lock, with the waits on a condition variable that code holding it needs.

#include <chrono>
#include <condition_variable>
#include <mutex>

#include "core/thread_safety.h"

namespace uchet {

class CAPABILITY("mutex") Mutex {
public:
    void lock() ACQUIRE() { mutex_.lock(); }
    void unlock() RELEASE() { mutex_.unlock(); }

private:
    friend class MutexLock;
    std::mutex mutex_;
};

// Holds `mutex` from its construction to its end, unless let go in between by unlock().
class SCOPED_CAPABILITY MutexLock {
public:
    explicit MutexLock(Mutex& mutex) ACQUIRE(mutex) : lock_(mutex.mutex_) {}
    ~MutexLock() RELEASE() {}
    MutexLock(const MutexLock&) = delete;
    MutexLock& operator=(const MutexLock&) = delete;

    void unlock() RELEASE() { lock_.unlock(); }
    void lock() ACQUIRE() { lock_.lock(); }

    // Waits for `condition` (or a spurious wake: callers wait in a loop on what they need),
    // the mutex let go meanwhile and held again on return; the timed forms end at `deadline`
    // of the machine's steady clock, or after `length`.
    void wait(std::condition_variable& condition) { condition.wait(lock_); }
    std::cv_status waitUntil(std::condition_variable& condition, std::chrono::steady_clock::time_point deadline) {
        return condition.wait_until(lock_, deadline);
    }
    template <typename Rep, typename Period>
    std::cv_status waitFor(std::condition_variable& condition, std::chrono::duration<Rep, Period> length) {
        return condition.wait_for(lock_, length);
    }

private:
    std::unique_lock<std::mutex> lock_;
};

}  // namespace uchet
