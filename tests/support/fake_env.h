#pragma once

#include <chrono>
#include <mutex>

#include "core/calendar.h"
#include "core/env.h"

namespace uchet_test {

// The one fake of the clocks for every test: a wall clock and a steady clock that stand still
// until the test moves them, in a zone a fixed number of minutes east of UTC (0 unless set).
// sleepFor moves both clocks on at once and returns, so code that waits runs at full speed and
// no test depends on how busy the machine is. Safe to share between threads.
class FakeEnv final : public uchet::Env {
public:
    explicit FakeEnv(const uchet::LocalDateTime& local = {{2026, 12, 1}, {9, 0, 0, 0}}, int utcOffsetMinutes = 0)
        : offsetMinutes_(utcOffsetMinutes) {
        setLocal(local);
    }

    // Sets the wall clock so that the local clock reads `local`; the steady clock is not moved.
    void setLocal(const uchet::LocalDateTime& local) {
        const std::lock_guard lock(mutex_);
        wall_ = instantOf(local);
    }
    // Moves both clocks on by `duration`.
    void advance(std::chrono::nanoseconds duration) {
        const std::lock_guard lock(mutex_);
        wall_ += std::chrono::duration_cast<std::chrono::system_clock::duration>(duration);
        steady_ += std::chrono::duration_cast<std::chrono::steady_clock::duration>(duration);
    }
    // The total of every sleepFor so far.
    std::chrono::nanoseconds slept() const {
        const std::lock_guard lock(mutex_);
        return slept_;
    }

    WallTime wallNow() override {
        const std::lock_guard lock(mutex_);
        return wall_;
    }
    uchet::LocalDateTime localAt(WallTime instant) override {
        using namespace std::chrono;
        const auto local = instant + minutes(offsetMinutes_);
        const auto day = floor<days>(local);
        const auto millis = duration_cast<milliseconds>(local - day).count();
        // Day 0 of CalendarDate is 0001-01-01; the Unix epoch is its day 719162.
        const auto date = uchet::CalendarDate::fromDayNumber(day.time_since_epoch().count() + kEpochDayNumber);
        return {date,
                {static_cast<int>(millis / 3'600'000), static_cast<int>(millis / 60'000 % 60),
                 static_cast<int>(millis / 1000 % 60), static_cast<int>(millis % 1000)}};
    }
    WallTime instantAt(const uchet::LocalDateTime& local) override { return instantOf(local); }
    int utcOffsetMinutesAt(WallTime) override { return offsetMinutes_; }
    SteadyTime steadyNow() override {
        const std::lock_guard lock(mutex_);
        return steady_;
    }
    void sleepFor(std::chrono::nanoseconds duration) override {
        advance(duration);
        const std::lock_guard lock(mutex_);
        slept_ += duration;
    }

private:
    static constexpr std::int64_t kEpochDayNumber = 719162;

    WallTime instantOf(const uchet::LocalDateTime& local) const {
        using namespace std::chrono;
        const auto day = sys_days(days(local.date.dayNumber() - kEpochDayNumber));
        return time_point_cast<system_clock::duration>(day + hours(local.time.hour) + minutes(local.time.minute) +
                                                       seconds(local.time.second) +
                                                       milliseconds(local.time.millisecond) - minutes(offsetMinutes_));
    }

    mutable std::mutex mutex_;
    const int offsetMinutes_;
    WallTime wall_{};
    SteadyTime steady_{};
    std::chrono::nanoseconds slept_{0};
};

}  // namespace uchet_test
