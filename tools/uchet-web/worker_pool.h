#pragma once

// A few threads for the work that reads the tables (the history routes), so that the I/O
// thread stays free for the answers it gives from memory. The queue is bounded: a job that
// finds it full is refused at once, never left to wait without end.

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

    // Queues `job`; false, and the job is dropped unrun, when the queue is full or stopped.
    bool submit(std::function<void()> job);

    // Drops the waiting jobs, lets the running ones end and joins the threads.
    void stop();

private:
    void work();

    const std::size_t queueLength_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> queue_;
    bool stopped_ = false;
    std::vector<std::thread> threads_;
};

}  // namespace web
