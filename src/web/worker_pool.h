#pragma once

// A few threads for the work that reads the tables (the history routes), so that the I/O
// thread stays free for the answers it gives from memory. The queue is bounded: a job that
// finds it full is refused at once, never left to wait without end. A job may have a deadline
// for its start: a thread of the pool's own (not a worker, which may be stuck on a hung share)
// takes it out of the queue when it passes, and calls its `expired` instead.

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <thread>
#include <vector>

#include "core/env.h"
#include "core/mutex.h"

namespace web {

class WorkerPool {
public:
    // `threads` workers, and at most `queueLength` jobs waiting for one of them. The deadlines
    // are on `env`'s steady clock.
    WorkerPool(uchet::Env& env, std::size_t threads, std::size_t queueLength);
    ~WorkerPool();  // stop()
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    // Queues `job`; false, and the job is dropped unrun, when the queue is full or closed. A
    // job should answer its own faults; one that escapes it is written to standard error as a
    // journal line, and the worker goes on.
    bool submit(std::function<void()> job) EXCLUDES(mutex_);
    // The same, with a deadline: a job still waiting at `deadline` leaves the queue unrun and
    // `expired` is called in its place, on the pool's timer thread (or on a worker that finds
    // it expired), at once. Exactly one of the two is called, unless close() drops it.
    bool submit(std::function<void()> job, uchet::Env::SteadyTime deadline, std::function<void()> expired)
        EXCLUDES(mutex_);

    // Takes no more jobs and drops the waiting ones, whose captures are released here, on the
    // calling thread; does not wait for the running ones (one may be stuck on a hung share).
    void close() EXCLUDES(mutex_);

    // Waits at most `bound` for the running jobs to end, then joins the threads. False when a
    // job still runs: its thread is left running, and the caller must end the process without
    // destroying what the job uses (std::_Exit).
    bool join(std::chrono::milliseconds bound) EXCLUDES(mutex_);

    // close(), then waits for the running jobs however long they take.
    void stop();

private:
    struct Queued {
        std::function<void()> job;
        uchet::Env::SteadyTime deadline;
        std::function<void()> expired;  // empty for a job without a deadline
    };

    void work() EXCLUDES(mutex_);
    void expireLate() EXCLUDES(mutex_);
    void runOne(std::function<void()>& job) noexcept;

    // The longest the timer sleeps before it reads the Env's clock again: that clock may be
    // another than the one a condition variable waits on (a test's, moved by hand).
    static constexpr std::chrono::milliseconds kTimerLook{200};

    // A job's captures (and an `expired`'s) are released outside mutex_, never under it: a
    // capture may hold the last reference to a connection, whose end takes other locks and may
    // call back into the pool. So every place that takes a job or an `expired` out of the queue
    // moves the one it does not run to a local that ends after the lock is let go.
    uchet::Env& env_;
    const std::size_t queueLength_;
    uchet::Mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable ended_;      // a worker left work()
    std::condition_variable timerWake_;  // a job with a deadline was queued, or the pool closed
    std::deque<Queued> queue_ GUARDED_BY(mutex_);
    bool stopped_ GUARDED_BY(mutex_) = false;
    std::size_t working_ GUARDED_BY(mutex_) = 0;  // workers that have not left work()
    // Started by the constructor and joined by join() or stop(), on the thread that owns the
    // pool: not shared.
    std::vector<std::thread> threads_;
    std::thread timer_;  // expireLate()
};

}  // namespace web
