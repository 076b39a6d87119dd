#include "web/worker_pool.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include <pthread.h>

#include "core/journal.h"
#include "core/journal_prefix.h"
#include "web/program_name.h"

namespace web {

WorkerPool::WorkerPool(uchet::Env& env, std::size_t threads, std::size_t queueLength)
    : env_(env), queueLength_(queueLength) {
    threads_.reserve(threads);
    {
        const uchet::MutexLock lock(mutex_);  // no worker runs yet; held for the analysis's sake
        working_ = threads;
    }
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

bool WorkerPool::submit(std::function<void()> job) { return submit(std::move(job), uchet::Env::SteadyTime::max(), {}); }

bool WorkerPool::submit(std::function<void()> job, uchet::Env::SteadyTime deadline, std::function<void()> expired) {
    {
        const uchet::MutexLock lock(mutex_);
        if (stopped_ || queue_.size() >= queueLength_) return false;  // the job ends after the lock
        queue_.push_back({std::move(job), deadline, std::move(expired)});
    }
    wake_.notify_one();
    timerWake_.notify_one();
    return true;
}

void WorkerPool::expireLate() {
    uchet::MutexLock lock(mutex_);
    while (!stopped_) {
        auto next = uchet::Env::SteadyTime::max();
        for (const Queued& queued : queue_) {
            if (queued.expired) next = std::min(next, queued.deadline);
        }
        if (next == uchet::Env::SteadyTime::max()) {
            lock.wait(timerWake_);
        } else if (const auto left = next - env_.steadyNow(); left > left.zero()) {
            lock.waitFor(timerWake_, std::min<std::chrono::nanoseconds>(left, kTimerLook));
        }
        if (stopped_) break;
        std::vector<Queued> late;
        const auto now = env_.steadyNow();
        for (auto it = queue_.begin(); it != queue_.end();) {
            if (it->expired && it->deadline <= now) {
                late.push_back(std::move(*it));
                it = queue_.erase(it);
            } else {
                ++it;
            }
        }
        if (late.empty()) continue;
        lock.unlock();
        for (Queued& queued : late) runOne(queued.expired);
        late.clear();  // the jobs not run, with their captures, outside the lock
        lock.lock();
    }
}

void WorkerPool::close() {
    std::deque<Queued> dropped;
    {
        const uchet::MutexLock lock(mutex_);
        stopped_ = true;
        dropped.swap(queue_);
    }
    wake_.notify_all();
    timerWake_.notify_all();
    dropped.clear();  // at once, on this thread, outside the lock
}

bool WorkerPool::join(std::chrono::milliseconds bound) {
    {
        const auto deadline = std::chrono::steady_clock::now() + bound;
        uchet::MutexLock lock(mutex_);
        while (working_ != 0) {
            if (lock.waitUntil(ended_, deadline) == std::cv_status::timeout && working_ != 0) return false;
        }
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
        std::function<void()> notRun;  // the other of the two, released after the lock
        {
            uchet::MutexLock lock(mutex_);
            while (!stopped_ && queue_.empty()) lock.wait(wake_);
            if (stopped_) {
                --working_;
                ended_.notify_all();
                return;
            }
            Queued& front = queue_.front();
            // Past its deadline (the timer thread not yet there): expired all the same.
            const bool late = front.expired && front.deadline <= env_.steadyNow();
            job = late ? std::move(front.expired) : std::move(front.job);
            notRun = late ? std::move(front.job) : std::move(front.expired);
            queue_.pop_front();
        }
        notRun = nullptr;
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
                uchet::journalLine(kProgramName, env_.localNow(),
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
