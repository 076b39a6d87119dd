#pragma once

// A few threads for the work that reads the tables (the history routes), so that the I/O
// thread stays free for the answers it gives from memory. The queue is bounded: a job that
// finds it full is refused at once, never left to wait without end.

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace web {

class WorkerPool {
public:
    // `threads` workers, and at most `queueLength` jobs waiting for one of them.
    WorkerPool(std::size_t threads, std::size_t queueLength);
    ~WorkerPool();  // stop()
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    // Queues `job`; false, and the job is dropped unrun, when the queue is full or closed. A
    // job should answer its own faults; one that escapes it is written to standard error as a
    // journal line, and the worker goes on.
    bool submit(std::function<void()> job);

    // Takes no more jobs and drops the waiting ones, whose captures are released here, on the
    // calling thread; does not wait for the running ones (one may be stuck on a hung share).
    void close();

    // Waits at most `bound` for the running jobs to end, then joins the threads. False when a
    // job still runs: its thread is left running, and the caller must end the process without
    // destroying what the job uses (std::_Exit).
    bool join(std::chrono::milliseconds bound);

    // close(), then waits for the running jobs however long they take.
    void stop();

private:
    void work();
    void runOne(std::function<void()>& job) noexcept;

    const std::size_t queueLength_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable ended_;  // a worker left work()
    std::deque<std::function<void()>> queue_;
    bool stopped_ = false;
    std::size_t working_ = 0;  // workers that have not left work()
    std::vector<std::thread> threads_;
};

}  // namespace web
