#include "web/worker_pool.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include <pthread.h>

#include "core/clock.h"
#include "core/journal.h"
#include "core/journal_prefix.h"
#include "web/program_name.h"

namespace web {

WorkerPool::WorkerPool(std::size_t threads, std::size_t queueLength) : queueLength_(queueLength) {
    threads_.reserve(threads);
    working_ = threads;
    // Named before the constructor returns, so that top -H and a debugger tell them from the
    // I/O and pass threads.
    for (std::size_t i = 0; i < threads; ++i) {
        threads_.emplace_back([this] { work(); });
        pthread_setname_np(threads_.back().native_handle(), "history");
    }
    timer_ = std::thread([this] { expireLate(); });
    pthread_setname_np(timer_.native_handle(), "history-timer");
}

WorkerPool::~WorkerPool() { stop(); }

bool WorkerPool::submit(std::function<void()> job) {
    return submit(std::move(job), std::chrono::steady_clock::time_point::max(), {});
}

bool WorkerPool::submit(std::function<void()> job, std::chrono::steady_clock::time_point deadline,
                        std::function<void()> expired) {
    {
        std::lock_guard lock(mutex_);
        if (stopped_ || queue_.size() >= queueLength_) return false;
        queue_.push_back({std::move(job), deadline, std::move(expired)});
    }
    wake_.notify_one();
    timerWake_.notify_one();
    return true;
}

void WorkerPool::expireLate() {
    std::unique_lock lock(mutex_);
    while (!stopped_) {
        auto next = std::chrono::steady_clock::time_point::max();
        for (const Queued& queued : queue_) {
            if (queued.expired) next = std::min(next, queued.deadline);
        }
        if (next == std::chrono::steady_clock::time_point::max()) {
            timerWake_.wait(lock);
        } else {
            timerWake_.wait_until(lock, next);
        }
        if (stopped_) break;
        std::vector<std::function<void()>> late;
        const auto now = std::chrono::steady_clock::now();
        for (auto it = queue_.begin(); it != queue_.end();) {
            if (it->expired && it->deadline <= now) {
                late.push_back(std::move(it->expired));
                it = queue_.erase(it);  // its job, with its captures, goes here, on this thread
            } else {
                ++it;
            }
        }
        if (late.empty()) continue;
        lock.unlock();
        for (std::function<void()>& expired : late) runOne(expired);
        late.clear();
        lock.lock();
    }
}

void WorkerPool::close() {
    std::deque<Queued> dropped;
    {
        std::lock_guard lock(mutex_);
        stopped_ = true;
        dropped.swap(queue_);
    }
    wake_.notify_all();
    timerWake_.notify_all();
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
    if (timer_.joinable()) timer_.join();  // it runs no job: it has left or leaves at once
    return true;
}

void WorkerPool::stop() {
    close();
    for (std::thread& thread : threads_) {
        if (thread.joinable()) thread.join();
    }
    if (timer_.joinable()) timer_.join();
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
            Queued& front = queue_.front();
            // Past its deadline (the timer thread not yet there): expired all the same.
            const bool late = front.expired && front.deadline <= std::chrono::steady_clock::now();
            job = late ? std::move(front.expired) : std::move(front.job);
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
            const std::string line =
                uchet::journalLine(kProgramName, uchet::SystemClock().now(),
                                   {uchet::Priority::Error,
                                    std::string("a history worker's job failed: ") + error.what()});
            std::fwrite(line.data(), 1, line.size(), stderr);
            return;
        } catch (...) {}
    } catch (...) {}
    std::fputs(uchet::journalPrefix(uchet::Priority::Error), stderr);  // nothing more could be said
    std::fputs("uchet-web: a history worker's job failed\n", stderr);
}

}  // namespace web
