#pragma once

#include <chrono>
#include <cstdint>

#include "core/calendar.h"
#include "core/clock.h"

namespace uchet {

// Everything the libraries ask of the machine's clocks, handed in as one object (as LevelDB hands
// an Env to what needs the clock or the files), so that a test, or a program started with
// `--now`, gives its own time and nothing reads the wall clock behind its back. Each platform
// has one implementation (env_posix.cpp, env_windows.cpp), chosen by CMake; tests use
// tests/support/fake_env.h. Implementations are safe to call from any thread.
class Env {
public:
    using WallTime = std::chrono::system_clock::time_point;
    using SteadyTime = std::chrono::steady_clock::time_point;

    virtual ~Env() = default;

    // The wall clock: an instant on the common time line.
    virtual WallTime wallNow() = 0;
    // The local date and time of day at `instant` in the machine's time zone, to the millisecond
    // below it (an instant before 1970 is in the second it falls in).
    virtual LocalDateTime localAt(WallTime instant) = 0;
    // The instant at which the local clock reads `local` (the earlier one when it reads it twice).
    virtual WallTime instantAt(const LocalDateTime& local) = 0;
    // The local zone's offset east of UTC at `instant`, in minutes.
    virtual int utcOffsetMinutesAt(WallTime instant) = 0;

    // A clock that only runs forward, for timeouts and durations.
    virtual SteadyTime steadyNow() = 0;
    // Waits `duration` on the steady clock (a fake advances its clocks instead).
    virtual void sleepFor(std::chrono::nanoseconds duration) = 0;

    LocalDateTime localNow() { return localAt(wallNow()); }
};

// The machine's own clocks. Lives as long as the program.
Env& systemEnv();

// What every platform's machine Env does alike: the wall and steady clocks of the standard
// library and a sleep on the steady clock. env_posix.cpp and env_windows.cpp add the time zone,
// which is all that differs.
class MachineEnv : public Env {
public:
    WallTime wallNow() final;
    SteadyTime steadyNow() final;
    void sleepFor(std::chrono::nanoseconds duration) final;
};

// The pass's Clock, reading an Env's local time.
class EnvClock final : public Clock {
public:
    explicit EnvClock(Env& env) : env_(env) {}
    LocalDateTime now() override { return env_.localNow(); }

private:
    Env& env_;
};

// Another Env's clocks, with the wall clock set to start at `start` and run on in real time from
// there (the programs' `--now`); the steady clock and the time zone are the other Env's.
class StartedAtEnv final : public Env {
public:
    StartedAtEnv(Env& base, const LocalDateTime& start);

    WallTime wallNow() override { return base_.wallNow() + offset_; }
    LocalDateTime localAt(WallTime instant) override { return base_.localAt(instant); }
    WallTime instantAt(const LocalDateTime& local) override { return base_.instantAt(local); }
    int utcOffsetMinutesAt(WallTime instant) override { return base_.utcOffsetMinutesAt(instant); }
    SteadyTime steadyNow() override { return base_.steadyNow(); }
    void sleepFor(std::chrono::nanoseconds duration) override { base_.sleepFor(duration); }

private:
    Env& base_;
    std::chrono::system_clock::duration offset_;
};

}  // namespace uchet
