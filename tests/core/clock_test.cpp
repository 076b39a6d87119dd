// The machine's clock read as local time: an instant before 1970 is in its own second, not the
// next (rounding a negative count of seconds toward zero would make 13:59:59.998 read 14:00:00.002).
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ctime>

#include "core/clock.h"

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

}  // namespace
