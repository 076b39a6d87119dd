// The machine's clocks and time zone on POSIX systems.
#include <ctime>

#include "core/env.h"

namespace uchet {
namespace {

std::tm localTm(std::time_t seconds) {
    std::tm local{};
    localtime_r(&seconds, &local);
    return local;
}

class PosixEnv final : public MachineEnv {
public:
    LocalDateTime localAt(WallTime instant) override {
        using namespace std::chrono;
        // to_time_t and duration_cast round toward zero, which before 1970 is the next second.
        const auto whole = floor<seconds>(instant);
        const auto millis = floor<milliseconds>(instant - whole).count();
        const std::tm local = localTm(static_cast<std::time_t>(whole.time_since_epoch().count()));
        return LocalDateTime{CalendarDate{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday},
                             TimeOfDay{local.tm_hour, local.tm_min, local.tm_sec > 59 ? 59 : local.tm_sec,
                                       static_cast<int>(millis)}};
    }

    WallTime instantAt(const LocalDateTime& local) override {
        std::tm fields{};
        fields.tm_year = local.date.year - 1900;
        fields.tm_mon = local.date.month - 1;
        fields.tm_mday = local.date.day;
        fields.tm_hour = local.time.hour;
        fields.tm_min = local.time.minute;
        fields.tm_sec = local.time.second;
        fields.tm_isdst = -1;
        const std::time_t seconds = std::mktime(&fields);
        return std::chrono::system_clock::from_time_t(seconds) + std::chrono::milliseconds(local.time.millisecond);
    }

    int utcOffsetMinutesAt(WallTime instant) override {
        const auto seconds = std::chrono::floor<std::chrono::seconds>(instant).time_since_epoch().count();
        return static_cast<int>(localTm(static_cast<std::time_t>(seconds)).tm_gmtoff / 60);
    }
};

}  // namespace

Env& systemEnv() {
    static PosixEnv env;
    return env;
}

}  // namespace uchet
