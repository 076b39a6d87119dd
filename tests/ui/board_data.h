#pragma once

// Table files for the board's tests and for the picture in the docs: the two reference tables
// and the yearly tables of both lines, written with the fixture writer.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "core/calendar.h"

namespace boarddata {

struct Minute {
    uchet::CalendarDate date;
    std::string time;  // "HH:MM"
    std::int32_t kod = 0;
    std::int32_t count = 0;
};

struct VolumRow {
    std::int32_t kod;
    std::string volum;  // as stored, e.g. "1.500"
};

struct TarifRow {
    std::string begDat;  // "YYYYMMDD" or "" for always
    std::int32_t kod;
    std::string tarif;  // as stored, e.g. "2.00"
};

void writeVolums(const std::filesystem::path& dir, const std::vector<VolumRow>& rows);
void writeTarifs(const std::filesystem::path& dir, const std::vector<TarifRow>& rows);
// "<prefix><year>.dbf" in dir.
void writeLineTable(const std::filesystem::path& dir, const std::string& prefix, int year,
                    const std::vector<Minute>& minutes);

// A plausible day on both lines from 08:00 up to (not including) the minute `until`: steady
// output with a few stops and a product change; the same day every time.
void writeDemoDay(const std::filesystem::path& dir, uchet::CalendarDate day, int untilHour, int untilMinute);

}  // namespace boarddata
