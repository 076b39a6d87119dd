#pragma once

// Generated line tables for the history's tests: random minutes over chosen days, with the
// faults and oddities real tables have (gaps, repeated minutes, blank counts, product
// changeovers, unknown products, records of another date in between, deleted records, whole
// numbers in the forms other writers leave: "26.", "+26", "026", "2.6E1", left-aligned).

#include <cstddef>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "core/calendar.h"
#include "fixture_tables.h"
#include "stats/bottling_lines.h"

namespace history_test {

// table file name -> its records in file order
using PlantTables = std::map<std::string, std::vector<fixture::Minute>>;

inline std::string TwoDigits(int v) { return {static_cast<char>('0' + v / 10), static_cast<char>('0' + v % 10)}; }

// A whole number written as another dBASE writer may leave it, in a field of `width` bytes.
inline std::string ForeignForm(const std::string& plain, int form, std::size_t width) {
    std::string text;
    switch (form) {
        case 0: text = plain + "."; break;
        case 1: text = plain + ".0"; break;
        case 2: text = "+" + plain; break;
        case 3: text = "0" + plain; break;
        case 4: text = plain + "E0"; break;
        default: text = plain + "."; return text.size() <= width ? text + std::string(width - text.size(), ' ') : plain;
    }
    return text.size() <= width ? text : plain;
}

inline PlantTables GeneratePlant(const std::vector<uchet::CalendarDate>& days, unsigned seed) {
    std::mt19937 random(seed);
    const auto chance = [&](double p) { return std::uniform_real_distribution<double>(0, 1)(random) < p; };
    const auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
    const char* const kods[] = {"11", "12", "13", "14", "99"};
    PlantTables tables;
    for (const auto& line : stats::LineSpecs()) {
        for (const auto& day : days) {
            auto& records = tables[std::string(line.TablePrefix) + std::to_string(day.year) + ".dbf"];
            std::string kod = kods[pick(5)];
            for (int minute = 0; minute < 24 * 60; ++minute) {
                if (chance(0.08)) continue;  // the logger wrote nothing
                if (chance(0.01)) kod = kods[pick(5)];
                const bool changeover = chance(0.02);
                fixture::Minute m;
                m.date = day;
                m.time = TwoDigits(minute / 60) + ":" + TwoDigits(minute % 60);
                m.kod = changeover ? "1" : kod;
                m.count = chance(0.15) ? "0" : std::to_string(pick(40));
                if (chance(0.01)) m.count = "";
                // fixture::LineFields: KOD N(5,0), COUNT N(6,0)
                if (chance(0.03) && !m.count.empty()) m.count = ForeignForm(m.count, pick(6), 6);
                if (chance(0.03)) m.kod = ForeignForm(m.kod, pick(6), 5);
                if (chance(0.005)) m.time += ":00";  // sorts after HH:MM
                if (chance(0.004)) m.date = day.addDays(chance(0.5) ? -1 : 1);
                m.deleted = chance(0.005);
                records.push_back(m);
                if (chance(0.01)) records.push_back(m);  // the same minute twice
            }
        }
    }
    return tables;
}

// Codes 11-13 have volumes and tariffs that change over the days; 14 has a tariff only,
// 99 nothing, 1 (the changeover) a volume and a tariff.
inline void WriteReferenceTables(const fixture::TempDir& dir) {
    fixture::WriteVolums(dir / "Volum.dbf", {{"1", "0.5"}, {"11", "9"}, {"12", "6.6"}, {"13", "1.5"}, {"11", "7"}});
    fixture::WriteTarifs(dir / "Tarif.DBF", {{"", "1", "0.4"},
                                             {"20250101", "11", "1.2"},
                                             {"20260101", "11", "1.35"},
                                             {"", "12", "0.95"},
                                             {"20260301", "12", "1.05"},
                                             {"20251230", "13", "2.45"},
                                             {"", "14", "3.333"}});
}

inline void WritePlant(const fixture::TempDir& dir, const PlantTables& tables) {
    WriteReferenceTables(dir);
    for (const auto& [name, records] : tables) fixture::WriteLineTable(dir / name, records);
}

}  // namespace history_test
