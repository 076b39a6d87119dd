#pragma once

#include <chrono>

#include "core/calendar.h"

namespace uchet {

// Where the pass reads the local date and time of day. Each call is one reading of the clock,
// so a test clock may move between calls.
class Clock {
public:
    virtual ~Clock() = default;
    virtual LocalDateTime now() = 0;
};

// The machine's local wall clock, to the millisecond.
class SystemClock final : public Clock {
public:
    LocalDateTime now() override;
};

// The machine's local date and time of day at `instant`, to the millisecond below it: an
// instant before 1970 is in the second it falls in, not the one after.
LocalDateTime localDateTimeAt(std::chrono::system_clock::time_point instant);

// A clock stopped at one instant (audits, tests).
class FixedClock final : public Clock {
public:
    explicit FixedClock(LocalDateTime instant) : instant_(instant) {}
    LocalDateTime now() override { return instant_; }
    void set(LocalDateTime instant) { instant_ = instant; }

private:
    LocalDateTime instant_;
};

}  // namespace uchet
