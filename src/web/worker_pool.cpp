#include "web/worker_pool.h"

#include <cstdio>
#include <exception>
#include <string>

#include "core/clock.h"
#include "core/journal.h"
#include "web/program_name.h"

namespace web {

WorkerPool::WorkerPool(std::size_t threads, std::size_t queueLength) : queueLength_(queueLength) {
    threads_.reserve(threads);
    working_ = threads;
    for (std::size_t i = 0; i < threads; ++i) threads_.emplace_back([this] { work(); });
}

WorkerPool::~WorkerPool() { stop(); }

bool WorkerPool::submit(std::function<void()> job) {
    {
        std::lock_guard lock(mutex_);
        if (stopped_ || queue_.size() >= queueLength_) return false;
        queue_.push_back(std::move(job));
    }
    wake_.notify_one();
    return true;
}

void WorkerPool::close() {
    std::deque<std::function<void()>> dropped;
    {
        std::lock_guard lock(mutex_);
        stopped_ = true;
        dropped.swap(queue_);
    }
    wake_.notify_all();
    dropped.clear();  // at once, outside the lock: a job's captures may end a connection
}

bool WorkerPool::join(std::chrono::milliseconds bound) {
    {
        std::unique_lock lock(mutex_);
        if (!ended_.wait_for(lock, bound, [this] { return working_ == 0; })) return false;
    }
    for (std::thread& thread : threads_) {
        if (thread.joinable()) thread.join();  // each has left work(): at once
    }
    return true;
}

void WorkerPool::stop() {
    close();
    for (std::thread& thread : threads_) {
        if (thread.joinable()) thread.join();
    }
}

void WorkerPool::work() {
    while (true) {
        std::function<void()> job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopped_ || !queue_.empty(); });
            if (stopped_) {
                --working_;
                ended_.notify_all();
                return;
            }
            job = std::move(queue_.front());
            queue_.pop_front();
        }
        runOne(job);
    }
}

// The last guard: a fault that escaped a job would otherwise end the whole service.
void WorkerPool::runOne(std::function<void()>& job) noexcept {
    try {
        job();
        return;
    } catch (const std::exception& error) {
        try {
            const std::string line = uchet::journalLine(
                kProgramName, uchet::SystemClock().now(),
                {uchet::Priority::Error, std::string("a history worker's job failed: ") + error.what()});
            std::fwrite(line.data(), 1, line.size(), stderr);
            return;
        } catch (...) {
        }
    } catch (...) {
    }
    std::fputs("<3>uchet-web: a history worker's job failed\n", stderr);  // nothing more could be said
}

}  // namespace web
