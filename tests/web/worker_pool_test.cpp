// The history workers' pool: a full queue refuses at once, a stop drops what waits and is
// bounded however long a running job takes, and a job's fault does not end the service.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>

#include "core/journal_prefix.h"
#include "web/worker_pool.h"

namespace {

// Waits, at most 10 s, until `done` holds.
bool eventually(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Jobs that hold their worker until released.
class Gate {
public:
    std::function<void()> job() {
        return [this] {
            ++started;
            std::unique_lock lock(mutex_);
            open_.wait(lock, [this] { return released_; });
            ++finished;
        };
    }
    void release() {
        {
            std::lock_guard lock(mutex_);
            released_ = true;
        }
        open_.notify_all();
    }
    std::atomic<int> started{0}, finished{0};

private:
    std::mutex mutex_;
    std::condition_variable open_;
    bool released_ = false;
};

TEST(WorkerPoolTest, AFullQueueRefusesAtOnceAndTakesJobsAgainOnceItDrains) {
    Gate gate;
    web::WorkerPool pool(2, 3);
    EXPECT_TRUE(pool.submit(gate.job()));
    EXPECT_TRUE(pool.submit(gate.job()));
    ASSERT_TRUE(eventually([&] { return gate.started == 2; }));
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(pool.submit(gate.job())) << "queued " << i;
    EXPECT_FALSE(pool.submit(gate.job())) << "two running and three waiting: full";
    gate.release();
    ASSERT_TRUE(eventually([&] { return gate.finished == 5; }));
    EXPECT_TRUE(pool.submit(gate.job()));
    ASSERT_TRUE(eventually([&] { return gate.finished == 6; }));
}

TEST(WorkerPoolTest, AStopDropsTheWaitingJobsAndLetsTheRunningOneEnd) {
    Gate gate;
    std::atomic<int> waitingRan{0};
    web::WorkerPool pool(1, 2);
    EXPECT_TRUE(pool.submit(gate.job()));
    ASSERT_TRUE(eventually([&] { return gate.started == 1; }));
    const auto held = std::make_shared<int>(0);  // by each waiting job, until it is dropped
    EXPECT_TRUE(pool.submit([&waitingRan, held] { ++waitingRan; }));
    EXPECT_TRUE(pool.submit([&waitingRan, held] { ++waitingRan; }));
    std::thread stopper([&] { pool.stop(); });
    EXPECT_TRUE(eventually([&] { return held.use_count() == 1; })) << "the waiting jobs are dropped";
    EXPECT_FALSE(pool.submit([] {})) << "stopped: nothing more is taken";
    gate.release();
    stopper.join();
    EXPECT_EQ(gate.finished, 1);
    EXPECT_EQ(waitingRan, 0);
}

// A job stuck on a hung share: the close returns at once and the join gives up at its bound,
// so that a SIGTERM is never held up by it.
TEST(WorkerPoolTest, ACloseDoesNotWaitForAStuckJobAndTheJoinIsBounded) {
    Gate gate;
    web::WorkerPool pool(1, 1);
    EXPECT_TRUE(pool.submit(gate.job()));
    ASSERT_TRUE(eventually([&] { return gate.started == 1; }));
    const auto held = std::make_shared<int>(0);
    EXPECT_TRUE(pool.submit([held] {}));
    pool.close();
    EXPECT_EQ(held.use_count(), 1) << "the waiting job is dropped by the close itself";
    EXPECT_FALSE(pool.submit([] {}));
    EXPECT_FALSE(pool.join(std::chrono::milliseconds(50))) << "the job still runs";
    gate.release();
    EXPECT_TRUE(pool.join(std::chrono::seconds(10)));
    EXPECT_EQ(gate.finished, 1);
}

TEST(WorkerPoolTest, AJobThatThrowsIsJournalledAndTheWorkerTakesTheNextJob) {
    std::atomic<int> ran{0};
    testing::internal::CaptureStderr();
    {
        web::WorkerPool pool(1, 4);
        EXPECT_TRUE(pool.submit([] { throw std::runtime_error("the share went away"); }));
        EXPECT_TRUE(pool.submit([] { throw 42; }));
        EXPECT_TRUE(pool.submit([&ran] { ++ran; }));
        EXPECT_TRUE(eventually([&] { return ran == 1; }));
    }
    const std::string written = testing::internal::GetCapturedStderr();
    const std::string error = std::string(uchet::journalPrefix(uchet::Priority::Error)) + "uchet-web: ";
    EXPECT_EQ(written.find(error), 0u) << written;
    EXPECT_NE(written.find("a history worker's job failed: the share went away\n" + error), std::string::npos)
        << written;
    EXPECT_EQ(std::count(written.begin(), written.end(), '\n'), 2) << "one line for each fault:\n" << written;
}

// Both workers stuck on a hung share: a job waiting past its deadline is taken out of the
// queue and expired by the pool's timer, not by a worker, and its place in the queue is free.
TEST(WorkerPoolTest, AJobWaitingPastItsDeadlineIsExpiredWhileEveryWorkerIsStuck) {
    using namespace std::chrono_literals;
    Gate gate;
    web::WorkerPool pool(2, 3);
    ASSERT_TRUE(pool.submit(gate.job()));
    ASSERT_TRUE(pool.submit(gate.job()));
    ASSERT_TRUE(eventually([&] { return gate.started == 2; }));
    std::atomic<int> ran{0}, expired{0};
    std::atomic<std::thread::id> expiredOn{};
    const auto queuedAt = std::chrono::steady_clock::now();
    std::atomic<std::int64_t> expiredAfterMs{0};
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(pool.submit([&] { ++ran; }, queuedAt + 200ms,
                                [&] {
                                    expiredAfterMs = std::chrono::duration_cast<std::chrono::milliseconds>(
                                                         std::chrono::steady_clock::now() - queuedAt)
                                                         .count();
                                    expiredOn = std::this_thread::get_id();
                                    ++expired;
                                }));
    }
    EXPECT_FALSE(pool.submit([] {})) << "the queue is full";
    ASSERT_TRUE(eventually([&] { return expired == 3; }));
    EXPECT_GE(expiredAfterMs.load(), 200);
    EXPECT_NE(expiredOn.load(), std::this_thread::get_id());
    EXPECT_EQ(gate.finished, 0) << "the workers are still stuck";
    EXPECT_TRUE(pool.submit([&] { ++ran; }, std::chrono::steady_clock::now() + 1h, [&] { ++expired; }))
        << "their places in the queue are free";
    gate.release();
    ASSERT_TRUE(eventually([&] { return ran == 1; }));
    EXPECT_EQ(expired, 3);
    pool.close();
    EXPECT_TRUE(pool.join(std::chrono::seconds(5)));
}

// A job a worker takes before its deadline runs, and is not expired afterwards.
TEST(WorkerPoolTest, AJobTakenInTimeRunsAndIsNeverExpired) {
    using namespace std::chrono_literals;
    web::WorkerPool pool(1, 2);
    std::atomic<int> ran{0}, expired{0};
    ASSERT_TRUE(pool.submit(
        [&] {
            std::this_thread::sleep_for(300ms);  // longer than its own deadline, once started
            ++ran;
        },
        std::chrono::steady_clock::now() + 100ms, [&] { ++expired; }));
    ASSERT_TRUE(eventually([&] { return ran == 1; }));
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(expired, 0);
    pool.stop();
}

}  // namespace
