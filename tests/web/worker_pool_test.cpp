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
#include "fake_env.h"
#include "web/worker_pool.h"

namespace {

// Waits, at most `bound` of the machine's clock (a bound for a loaded machine, never a deadline
// the test measures), until `done` holds.
bool eventually(const std::function<bool()>& done, std::chrono::seconds bound = std::chrono::seconds(60)) {
    const auto deadline = std::chrono::steady_clock::now() + bound;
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
    uchet_test::FakeEnv env;
    Gate gate;
    web::WorkerPool pool(env, 2, 3);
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
    uchet_test::FakeEnv env;
    Gate gate;
    std::atomic<int> waitingRan{0};
    web::WorkerPool pool(env, 1, 2);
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
    uchet_test::FakeEnv env;
    Gate gate;
    web::WorkerPool pool(env, 1, 1);
    EXPECT_TRUE(pool.submit(gate.job()));
    ASSERT_TRUE(eventually([&] { return gate.started == 1; }));
    const auto held = std::make_shared<int>(0);
    EXPECT_TRUE(pool.submit([held] {}));
    pool.close();
    EXPECT_EQ(held.use_count(), 1) << "the waiting job is dropped by the close itself";
    EXPECT_FALSE(pool.submit([] {}));
    EXPECT_FALSE(pool.join(std::chrono::milliseconds(50))) << "the job still runs";
    gate.release();
    EXPECT_TRUE(pool.join(std::chrono::seconds(60)));
    EXPECT_EQ(gate.finished, 1);
}

TEST(WorkerPoolTest, AJobThatThrowsIsJournalledAndTheWorkerTakesTheNextJob) {
    uchet_test::FakeEnv env;
    std::atomic<int> ran{0};
    testing::internal::CaptureStderr();
    {
        web::WorkerPool pool(env, 1, 4);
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
// The deadline is on the pool's clock: nothing expires until that clock passes it.
TEST(WorkerPoolTest, AJobWaitingPastItsDeadlineIsExpiredWhileEveryWorkerIsStuck) {
    using namespace std::chrono_literals;
    uchet_test::FakeEnv env;
    Gate gate;
    web::WorkerPool pool(env, 2, 3);
    ASSERT_TRUE(pool.submit(gate.job()));
    ASSERT_TRUE(pool.submit(gate.job()));
    ASSERT_TRUE(eventually([&] { return gate.started == 2; }));
    std::atomic<int> ran{0}, expired{0};
    std::atomic<std::thread::id> expiredOn{};
    const auto deadline = env.steadyNow() + 10s;
    std::atomic<bool> expiredInTime{false};
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(pool.submit([&] { ++ran; }, deadline,
                                [&] {
                                    expiredInTime = env.steadyNow() >= deadline;
                                    expiredOn = std::this_thread::get_id();
                                    ++expired;
                                }));
    }
    EXPECT_FALSE(pool.submit([] {})) << "the queue is full";
    env.advance(9s);
    std::this_thread::sleep_for(300ms);  // longer than the timer's look: it has seen the clock
    EXPECT_EQ(expired, 0) << "a second before the deadline";
    env.advance(1s);
    ASSERT_TRUE(eventually([&] { return expired == 3; }));
    EXPECT_TRUE(expiredInTime);
    EXPECT_NE(expiredOn.load(), std::this_thread::get_id());
    EXPECT_EQ(gate.finished, 0) << "the workers are still stuck";
    EXPECT_TRUE(pool.submit([&] { ++ran; }, env.steadyNow() + 1h, [&] { ++expired; }))
        << "their places in the queue are free";
    gate.release();
    ASSERT_TRUE(eventually([&] { return ran == 1; }));
    EXPECT_EQ(expired, 3);
    pool.close();
    EXPECT_TRUE(pool.join(std::chrono::seconds(60)));
}

// A job a worker takes before its deadline runs, and is not expired afterwards, however long
// it runs past it.
TEST(WorkerPoolTest, AJobTakenInTimeRunsAndIsNeverExpired) {
    using namespace std::chrono_literals;
    uchet_test::FakeEnv env;
    web::WorkerPool pool(env, 1, 2);
    Gate gate;
    std::atomic<int> expired{0};
    ASSERT_TRUE(pool.submit(gate.job(), env.steadyNow() + 1s, [&] { ++expired; }));
    ASSERT_TRUE(eventually([&] { return gate.started == 1; }));
    env.advance(1h);                     // long past its deadline while it runs
    std::this_thread::sleep_for(300ms);  // longer than the timer's look
    gate.release();
    ASSERT_TRUE(eventually([&] { return gate.finished == 1; }));
    pool.stop();
    EXPECT_EQ(expired, 0);
}

// A capture whose end calls the pool back, as a connection's end may when a job held its last
// reference: it counts whether that call got through, which it cannot while the pool holds its
// lock where the capture ends (the call is made from a thread of its own, so that the case
// fails at its bound rather than hanging; a bound shorter than the case's own waits).
class CallsBackAtItsEnd {
public:
    CallsBackAtItsEnd(web::WorkerPool& pool, std::atomic<int>& through, std::atomic<int>& blocked)
        : pool_(pool), through_(through), blocked_(blocked) {}
    CallsBackAtItsEnd(const CallsBackAtItsEnd&) = delete;
    CallsBackAtItsEnd& operator=(const CallsBackAtItsEnd&) = delete;
    ~CallsBackAtItsEnd() {
        const auto done = std::make_shared<std::atomic<bool>>(false);
        std::thread([&pool = pool_, done] {
            pool.submit([] {});
            *done = true;
        }).detach();
        ++(eventually([&] { return done->load(); }, std::chrono::seconds(20)) ? through_ : blocked_);
    }

private:
    web::WorkerPool& pool_;
    std::atomic<int>& through_;
    std::atomic<int>& blocked_;
};

// Wherever a job leaves the queue without being run (its `expired` run instead, or the job run
// and its `expired` not), what it captured ends outside the pool's lock.
TEST(WorkerPoolTest, TheCapturesOfWhatIsNotRunEndOutsideThePoolsLock) {
    using namespace std::chrono_literals;
    uchet_test::FakeEnv env;
    Gate gate;
    std::atomic<int> through{0}, blocked{0};
    web::WorkerPool pool(env, 1, 4);
    const auto probe = [&] { return std::make_shared<CallsBackAtItsEnd>(pool, through, blocked); };

    // Taken by the worker in time: the job runs, its `expired` ends on the worker.
    ASSERT_TRUE(pool.submit([] {}, env.steadyNow() + 1h, [held = probe()] {}));
    ASSERT_TRUE(eventually([&] { return through + blocked == 1; }));
    EXPECT_EQ(blocked, 0) << "the worker held the lock where the `expired` ended";

    // Expired by the timer while the worker is stuck: the job ends on the timer's thread.
    ASSERT_TRUE(pool.submit(gate.job()));
    ASSERT_TRUE(eventually([&] { return gate.started == 1; }));
    ASSERT_TRUE(pool.submit([held = probe()] {}, env.steadyNow() + 1s, [] {}));
    env.advance(2s);
    ASSERT_TRUE(eventually([&] { return through + blocked == 2; }));
    EXPECT_EQ(blocked, 0) << "the timer held the lock where the job ended";

    gate.release();
    pool.stop();
}

}  // namespace
