/*
 * Turns rows held in memory into DBF table files. Each writer lists its columns, builds one record
 * of text cells per row and passes both to the encoder, so the cells have to follow the column
 * order. The demo day is generated minute by minute for both lines and goes out through the same
 * writers.
 */
#include "board_data.h"

#include <cstdio>

#include "dbf_writer.h"

namespace boarddata {
namespace {

using dbfwrite::FieldSpec;
using dbfwrite::Record;

// Splits minutes since midnight by division and remainder: 615 gives 10:15. Nothing wraps at
// midnight, so 1440 gives 24:00.
std::string hhmm(int minuteOfDay) {
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d", minuteOfDay / 60, minuteOfDay % 60);
    return text;
}

}  // namespace

void writeVolums(const std::filesystem::path& dir, const std::vector<VolumRow>& rows) {
    const std::vector<FieldSpec> fields{{"KOD", 'N', 5, 0}, {"VOLUM", 'N', 8, 3}};
    std::vector<Record> records;
    for (const VolumRow& row : rows) records.push_back({{std::to_string(row.kod), row.volum}});
    dbfwrite::writeFile(dir / "Volum.dbf", dbfwrite::encodeTable(fields, records));
}

void writeTarifs(const std::filesystem::path& dir, const std::vector<TarifRow>& rows) {
    const std::vector<FieldSpec> fields{{"BEGDAT", 'D', 8, 0}, {"KOD", 'N', 5, 0}, {"TARIF", 'N', 10, 2}};
    std::vector<Record> records;
    for (const TarifRow& row : rows) records.push_back({{row.begDat, std::to_string(row.kod), row.tarif}});
    dbfwrite::writeFile(dir / "Tarif.DBF", dbfwrite::encodeTable(fields, records));
}

void writeLineTable(const std::filesystem::path& dir, const std::string& prefix, int year,
                    const std::vector<Minute>& minutes) {
    const std::vector<FieldSpec> fields{{"DATE", 'D', 8, 0}, {"TIME", 'C', 5, 0}, {"KOD", 'N', 5, 0},
                                        {"COUNT", 'N', 6, 0}};
    std::vector<Record> records;
    for (const Minute& m : minutes)
        records.push_back({{dbfwrite::dateValue(m.date), m.time, std::to_string(m.kod), std::to_string(m.count)}});
    // The year comes from the argument, not from the rows: prefix 4127 and year 2026 give
    // 41272026.dbf whatever dates the minutes carry.
    dbfwrite::writeFile(dir / (prefix + std::to_string(year) + ".dbf"), dbfwrite::encodeTable(fields, records));
}

void writeDemoDay(const std::filesystem::path& dir, uchet::CalendarDate day, int untilHour, int untilMinute) {
    writeVolums(dir, {{101, "1.500"}, {102, "0.500"}, {201, "1.000"}, {1, "0.000"}});
    writeTarifs(dir, {{"", 101, "0.42"}, {"", 102, "0.35"}, {"", 201, "0.55"}});
    const int first = 8 * 60;
    // Exclusive bound: 10:00 gives 600, hence 120 rows per line. At 08:00 or earlier the loop adds
    // nothing, and both line tables are written without rows.
    const int end = untilHour * 60 + untilMinute;
    std::vector<Minute> pet12;
    std::vector<Minute> line1;
    unsigned seed = 12345;
    auto jitter = [&seed](int spread) {
        // Unsigned arithmetic wraps by definition, where signed overflow would be undefined. With
        // 32 bits the first draw leaves 54236 in the upper half, and 54236 % 6 = 2 makes the 08:00
        // count 23.
        seed = seed * 1103515245u + 12345u;
        return static_cast<int>((seed >> 16) % static_cast<unsigned>(spread));
    };
    for (int minute = first; minute < end; ++minute) {
        const int sinceStart = minute - first;
        // ПЭТ-12: a product change at 12:00, stops at 10:15 (12 min) and 14:40 (5 min).
        const bool pet12Stopped = (minute >= 10 * 60 + 15 && minute < 10 * 60 + 27) ||
                                  (minute >= 14 * 60 + 40 && minute < 14 * 60 + 45);
        const int pet12Kod = minute < 12 * 60 ? 101 : 102;
        // A stopped minute takes no draw and both lines share one seed, so moving a stop changes
        // the later counts of both.
        pet12.push_back({day, hhmm(minute), pet12Kod, pet12Stopped ? 0 : 21 + jitter(6)});
        // Line 1: slower, a lunch stop at 12:30 (30 min) and a washing run (code 1) at 08:00.
        const bool line1Stopped = minute >= 12 * 60 + 30 && minute < 13 * 60;
        const int line1Kod = sinceStart < 10 ? 1 : 201;
        line1.push_back({day, hhmm(minute), line1Kod, line1Stopped ? 0 : 7 + jitter(4)});
    }
    writeLineTable(dir, "4127", day.year, pet12);
    writeLineTable(dir, "4705", day.year, line1);
}

}  // namespace boarddata
