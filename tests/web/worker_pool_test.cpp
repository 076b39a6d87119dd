// The history workers' pool: a full queue refuses at once, a stop drops what waits and is
// bounded however long a running job takes, and a job's fault does not end the service.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>

#include "web/worker_pool.h"

namespace {

// Waits, at most 10 s, until `done` holds.
bool Eventually(const std::function<bool()>& done) {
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
    ASSERT_TRUE(Eventually([&] { return gate.started == 2; }));
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(pool.submit(gate.job())) << "queued " << i;
    EXPECT_FALSE(pool.submit(gate.job())) << "two running and three waiting: full";
    gate.release();
    ASSERT_TRUE(Eventually([&] { return gate.finished == 5; }));
    EXPECT_TRUE(pool.submit(gate.job()));
    ASSERT_TRUE(Eventually([&] { return gate.finished == 6; }));
}

TEST(WorkerPoolTest, AStopDropsTheWaitingJobsAndLetsTheRunningOneEnd) {
    Gate gate;
    std::atomic<int> waitingRan{0};
    web::WorkerPool pool(1, 2);
    EXPECT_TRUE(pool.submit(gate.job()));
    ASSERT_TRUE(Eventually([&] { return gate.started == 1; }));
    const auto held = std::make_shared<int>(0);  // by each waiting job, until it is dropped
    EXPECT_TRUE(pool.submit([&waitingRan, held] { ++waitingRan; }));
    EXPECT_TRUE(pool.submit([&waitingRan, held] { ++waitingRan; }));
    std::thread stopper([&] { pool.stop(); });
    EXPECT_TRUE(Eventually([&] { return held.use_count() == 1; })) << "the waiting jobs are dropped";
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
    ASSERT_TRUE(Eventually([&] { return gate.started == 1; }));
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
        EXPECT_TRUE(Eventually([&] { return ran == 1; }));
    }
    const std::string written = testing::internal::GetCapturedStderr();
    EXPECT_EQ(written.find("<3>uchet-web: "), 0u) << written;
    EXPECT_NE(written.find("a history worker's job failed: the share went away\n<3>uchet-web: "), std::string::npos)
        << written;
    EXPECT_EQ(std::count(written.begin(), written.end(), '\n'), 2) << "one line for each fault:\n" << written;
}

}  // namespace
