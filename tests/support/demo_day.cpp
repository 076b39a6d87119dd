#include "demo_day.h"

#include <string>
#include <vector>

#include "fixture_tables.h"
#include "stats/bottling_lines.h"

namespace demoday {
namespace {

std::string hhmm(int minuteOfDay) {
    const auto two = [](int value) {
        return std::string(1, static_cast<char>('0' + value / 10)) + static_cast<char>('0' + value % 10);
    };
    return two(minuteOfDay / 60) + ":" + two(minuteOfDay % 60);
}

}  // namespace

void writeDemoDay(const std::filesystem::path& dir, uchet::CalendarDate day, int untilHour, int untilMinute) {
    fixture::writeVolums(dir / "Volum.dbf", {{"101", "1.500"}, {"102", "0.500"}, {"201", "1.000"}, {"1", "0.000"}});
    fixture::writeTarifs(dir / "Tarif.DBF", {{"", "101", "0.42"}, {"", "102", "0.35"}, {"", "201", "0.55"}});
    const int first = 8 * 60;
    const int end = untilHour * 60 + untilMinute;
    std::vector<fixture::Minute> pet12;
    std::vector<fixture::Minute> line1;
    unsigned seed = 12345;
    auto jitter = [&seed](int spread) {
        seed = seed * 1103515245u + 12345u;
        return static_cast<int>((seed >> 16) % static_cast<unsigned>(spread));
    };
    for (int minute = first; minute < end; ++minute) {
        const int sinceStart = minute - first;
        // ПЭТ-12: a product change at 12:00, stops at 10:15 (12 min) and 14:40 (5 min).
        const bool pet12Stopped =
            (minute >= 10 * 60 + 15 && minute < 10 * 60 + 27) || (minute >= 14 * 60 + 40 && minute < 14 * 60 + 45);
        const int pet12Kod = minute < 12 * 60 ? 101 : 102;
        pet12.push_back(
            {day, hhmm(minute), std::to_string(pet12Kod), std::to_string(pet12Stopped ? 0 : 21 + jitter(6))});
        // Line 1: slower, a lunch stop at 12:30 (30 min) and a washing run (code 1) at 08:00.
        const bool line1Stopped = minute >= 12 * 60 + 30 && minute < 13 * 60;
        const int line1Kod = sinceStart < 10 ? 1 : 201;
        line1.push_back(
            {day, hhmm(minute), std::to_string(line1Kod), std::to_string(line1Stopped ? 0 : 7 + jitter(4))});
    }
    const std::string year = std::to_string(day.year) + ".dbf";
    fixture::writeLineTable(dir / (std::string(stats::lineSpecs()[0].TablePrefix) + year), pet12);
    fixture::writeLineTable(dir / (std::string(stats::lineSpecs()[1].TablePrefix) + year), line1);
}

}  // namespace demoday
