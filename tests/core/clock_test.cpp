// The machine's clock read as local time: an instant before 1970 is in its own second, not the
// next (rounding a negative count of seconds toward zero would make 13:59:59.998 read 14:00:00.002).
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ctime>

#include "core/clock.h"
#include "core/env.h"
#include "fake_env.h"

namespace {

class UtcZone : public ::testing::Test {
protected:
    void SetUp() override {
        if (const char* zone = std::getenv("TZ")) saved_ = zone;
        setenv("TZ", "UTC", 1);
        tzset();
    }
    void TearDown() override {
        if (saved_.empty())
            unsetenv("TZ");
        else
            setenv("TZ", saved_.c_str(), 1);
        tzset();
    }
    std::string saved_;
};

TEST_F(UtcZone, LocalTimeOfAnInstantFloorsToItsSecondAndMillisecond) {
    using namespace std::chrono;
    struct Case {
        std::int64_t unixMillis;
        uchet::LocalDateTime expected;
    } cases[] = {
        {0, {{1970, 1, 1}, {0, 0, 0, 0}}},
        {1, {{1970, 1, 1}, {0, 0, 0, 1}}},
        {-1, {{1969, 12, 31}, {23, 59, 59, 999}}},
        {-998, {{1969, 12, 31}, {23, 59, 59, 2}}},
        {-1000, {{1969, 12, 31}, {23, 59, 59, 0}}},
        {-1001, {{1969, 12, 31}, {23, 59, 58, 999}}},
        // 1950-06-15 13:59:59.998 UTC
        {-616845600002, {{1950, 6, 15}, {13, 59, 59, 998}}},
        {1781510405250, {{2026, 6, 15}, {8, 0, 5, 250}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.unixMillis);
        const system_clock::time_point instant{duration_cast<system_clock::duration>(milliseconds(c.unixMillis))};
        EXPECT_EQ(uchet::localDateTimeAt(instant), c.expected);
    }
    // Below the millisecond: 1 µs before 1970 is still in the last millisecond of 1969.
    EXPECT_EQ(uchet::localDateTimeAt(system_clock::time_point{duration_cast<system_clock::duration>(microseconds(-1))}),
              (uchet::LocalDateTime{{1969, 12, 31}, {23, 59, 59, 999}}));
}

TEST_F(UtcZone, TheSystemAndTheFakeEnvReadTheSameLocalTimesAndInstants) {
    // The fake's zone arithmetic is its own; under UTC it must agree with the C library's.
    uchet::Env& system = uchet::systemEnv();
    uchet_test::FakeEnv fake;
    const uchet::LocalDateTime cases[] = {
        {{1950, 6, 15}, {13, 59, 59, 998}}, {{1969, 12, 31}, {23, 59, 59, 999}}, {{1970, 1, 1}, {0, 0, 0, 0}},
        {{2024, 2, 29}, {7, 30, 0, 500}},   {{2026, 12, 31}, {23, 59, 59, 0}},   {{2027, 1, 1}, {0, 0, 0, 1}},
    };
    for (const uchet::LocalDateTime& local : cases) {
        SCOPED_TRACE(local.date.year);
        EXPECT_EQ(system.instantAt(local), fake.instantAt(local));
        EXPECT_EQ(system.localAt(system.instantAt(local)), local);
        EXPECT_EQ(fake.localAt(fake.instantAt(local)), local);
        EXPECT_EQ(system.utcOffsetMinutesAt(system.instantAt(local)), 0);
    }
}

TEST(StartedAtEnv, StartsAtTheGivenInstantAndRunsOnWithTheBaseClock) {
    uchet_test::FakeEnv base({{2026, 12, 1}, {9, 0, 0, 0}}, 180);
    uchet::StartedAtEnv env(base, {{2026, 12, 31}, {23, 59, 30, 0}});
    EXPECT_EQ(env.localNow(), (uchet::LocalDateTime{{2026, 12, 31}, {23, 59, 30, 0}}));
    env.sleepFor(std::chrono::seconds(45));
    EXPECT_EQ(env.localNow(), (uchet::LocalDateTime{{2027, 1, 1}, {0, 0, 15, 0}}));
    EXPECT_EQ(env.utcOffsetMinutesAt(env.wallNow()), 180);
    EXPECT_EQ(base.slept(), std::chrono::seconds(45));
    uchet::EnvClock clock(env);
    EXPECT_EQ(clock.now(), (uchet::LocalDateTime{{2027, 1, 1}, {0, 0, 15, 0}}));
}

}  // namespace
