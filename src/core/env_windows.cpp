// The machine's clocks and time zone on Windows. The local time comes from the zone's rules of
// the year in question (GetTimeZoneInformationForYear), so past years keep the offsets they had.
#include <windows.h>

#include "core/env.h"

namespace uchet {
namespace {

using Ticks = std::chrono::duration<std::int64_t, std::ratio<1, 10'000'000>>;  // a FILETIME's unit
constexpr std::int64_t kUnixEpochTicks = 116'444'736'000'000'000;              // 1970-01-01 since 1601-01-01

SYSTEMTIME systemTimeOfSeconds(std::int64_t unixSeconds) {
    const std::int64_t ticks = unixSeconds * 10'000'000 + kUnixEpochTicks;
    FILETIME file;
    file.dwLowDateTime = static_cast<DWORD>(static_cast<std::uint64_t>(ticks) & 0xffffffffu);
    file.dwHighDateTime = static_cast<DWORD>(static_cast<std::uint64_t>(ticks) >> 32);
    SYSTEMTIME utc{};
    FileTimeToSystemTime(&file, &utc);
    return utc;
}

std::int64_t secondsOfSystemTime(const SYSTEMTIME& utc) {
    FILETIME file{};
    SystemTimeToFileTime(&utc, &file);
    const auto ticks =
        static_cast<std::int64_t>((static_cast<std::uint64_t>(file.dwHighDateTime) << 32) | file.dwLowDateTime);
    return (ticks - kUnixEpochTicks) / 10'000'000;
}

// The machine's zone with the rules it had in `year`.
TIME_ZONE_INFORMATION zoneOfYear(int year) {
    TIME_ZONE_INFORMATION zone{};
    if (!GetTimeZoneInformationForYear(static_cast<USHORT>(year), nullptr, &zone)) GetTimeZoneInformation(&zone);
    return zone;
}

SYSTEMTIME localOfSeconds(std::int64_t unixSeconds) {
    const SYSTEMTIME utc = systemTimeOfSeconds(unixSeconds);
    const TIME_ZONE_INFORMATION zone = zoneOfYear(utc.wYear);
    SYSTEMTIME local{};
    if (!SystemTimeToTzSpecificLocalTime(&zone, &utc, &local)) local = utc;
    return local;
}

class WindowsEnv final : public MachineEnv {
public:
    LocalDateTime localAt(WallTime instant) override {
        using namespace std::chrono;
        const auto whole = floor<seconds>(instant);
        const auto millis = floor<milliseconds>(instant - whole).count();
        const SYSTEMTIME local = localOfSeconds(static_cast<std::int64_t>(whole.time_since_epoch().count()));
        return LocalDateTime{CalendarDate{local.wYear, local.wMonth, local.wDay},
                             TimeOfDay{local.wHour, local.wMinute, local.wSecond, static_cast<int>(millis)}};
    }

    WallTime instantAt(const LocalDateTime& local) override {
        SYSTEMTIME fields{};
        fields.wYear = static_cast<WORD>(local.date.year);
        fields.wMonth = static_cast<WORD>(local.date.month);
        fields.wDay = static_cast<WORD>(local.date.day);
        fields.wHour = static_cast<WORD>(local.time.hour);
        fields.wMinute = static_cast<WORD>(local.time.minute);
        fields.wSecond = static_cast<WORD>(local.time.second);
        const TIME_ZONE_INFORMATION zone = zoneOfYear(local.date.year);
        SYSTEMTIME utc{};
        if (!TzSpecificLocalTimeToSystemTime(&zone, &fields, &utc)) utc = fields;
        return std::chrono::system_clock::time_point(std::chrono::seconds(secondsOfSystemTime(utc))) +
               std::chrono::milliseconds(local.time.millisecond);
    }

    int utcOffsetMinutesAt(WallTime instant) override {
        const auto seconds = std::chrono::floor<std::chrono::seconds>(instant).time_since_epoch().count();
        const SYSTEMTIME local = localOfSeconds(static_cast<std::int64_t>(seconds));
        return static_cast<int>((secondsOfSystemTime(local) - static_cast<std::int64_t>(seconds)) / 60);
    }
};

}  // namespace

Env& systemEnv() {
    static WindowsEnv env;
    return env;
}

}  // namespace uchet
