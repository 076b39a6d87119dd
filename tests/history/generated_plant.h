#pragma once

// Generated plants for the history's tests: random minutes over chosen days, with the faults and
// oddities real tables have (gaps, repeated minutes, blank counts, product changeovers, unknown
// products, records of another date in between, deleted records, whole numbers in the forms
// other writers leave: "26.", "+26", "026", "2.6E1", left-aligned), each table in a form drawn
// for it (dBASE III or level 7 header, field widths and order, an extra field), tariffs whose
// changes are drawn among the days, and now and then a minute of a product whose tariff and
// volume are absurd (figures past 1E15, sums past 2^63 hundredths).

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "core/calendar.h"
#include "dbfwrite/dbf_writer.h"
#include "fixture_tables.h"
#include "stats/bottling_lines.h"

namespace history_test {

// table file name -> its records in file order
using PlantTables = std::map<std::string, std::vector<fixture::Minute>>;

// How one line table is laid out.
struct TableForm {
    dbfwrite::Flavour flavour = dbfwrite::Flavour::dBase3;
    std::uint8_t timeLength = 8, kodLength = 5, countLength = 6;
    bool countFirst = false;  // COUNT, KOD, TIME, DATE instead of DATE, TIME, KOD, COUNT
    bool extraField = false;  // a field the board does not read
};

struct Plant {
    PlantTables tables;
    std::map<std::string, TableForm> forms;  // by table file name
    std::vector<fixture::Tariff> tariffs;
};

inline std::string twoDigits(int v) { return {static_cast<char>('0' + v / 10), static_cast<char>('0' + v % 10)}; }

// A whole number written as another dBASE writer may leave it, in a field of `width` bytes.
inline std::string foreignForm(const std::string& plain, int form, std::size_t width) {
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

inline Plant generatePlant(const std::vector<uchet::CalendarDate>& days, unsigned seed) {
    std::mt19937 random(seed);
    const auto chance = [&](double p) { return std::uniform_real_distribution<double>(0, 1)(random) < p; };
    const auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
    const char* const kods[] = {"11", "12", "13", "14", "99"};
    Plant plant;
    PlantTables& tables = plant.tables;
    for (const auto& line : stats::lineSpecs()) {
        for (const auto& day : days) {
            auto& records = tables[std::string(line.TablePrefix) + std::to_string(day.year) + ".dbf"];
            std::string kod = kods[pick(5)];
            for (int minute = 0; minute < 24 * 60; ++minute) {
                if (chance(0.08)) continue;  // the logger wrote nothing
                if (chance(0.01)) kod = kods[pick(5)];
                const bool changeover = chance(0.02);
                fixture::Minute m;
                m.date = day;
                m.time = twoDigits(minute / 60) + ":" + twoDigits(minute % 60);
                m.kod = changeover ? "1" : kod;
                m.count = chance(0.15) ? "0" : std::to_string(pick(40));
                if (chance(0.01)) m.count = "";
                // fixture::LineFields: KOD N(5,0), COUNT N(6,0)
                if (chance(0.03) && !m.count.empty()) m.count = foreignForm(m.count, pick(6), 6);
                if (chance(0.03)) m.kod = foreignForm(m.kod, pick(6), 5);
                if (chance(0.005)) m.time += ":00";  // sorts after HH:MM
                if (chance(0.004)) m.date = day.addDays(chance(0.5) ? -1 : 1);
                if (chance(0.0005)) m.kod = "15";  // the absurd product, for one minute
                m.deleted = chance(0.005);
                records.push_back(m);
                if (chance(0.01)) records.push_back(m);  // the same minute twice
            }
        }
    }
    for (const auto& [name, records] : tables) {
        TableForm& form = plant.forms[name];
        form.flavour = chance(0.3) ? dbfwrite::Flavour::dBase7 : dbfwrite::Flavour::dBase3;
        form.timeLength = chance(0.2) ? 5 : 8;  // a C(5) TIME cuts "HH:MM:00" to "HH:MM"
        form.kodLength = static_cast<std::uint8_t>(5 + pick(2));
        form.countLength = static_cast<std::uint8_t>(chance(0.3) ? 4 : 6 + pick(5));
        form.countFirst = chance(0.3);
        form.extraField = chance(0.3);
    }
    // Each code's tariffs: one in force from before the period (or always), then up to three
    // changes on days drawn from the period, in no order. 99 has none.
    const char* const tariffs[] = {"0.4", "1.2", "1.35", "0.95", "1.05", "2.45", "3.333", "0.1", "7.77", "12.5"};
    for (const char* kod : {"1", "11", "12", "13", "14"}) {
        std::vector<fixture::Tariff> rows = {{chance(0.5) ? "" : "20240101", kod, tariffs[pick(10)]}};
        for (int changes = pick(4); changes > 0; --changes) {
            const auto& day = days[static_cast<std::size_t>(pick(static_cast<int>(days.size())))];
            rows.push_back(
                {std::to_string(day.year * 10000 + day.month * 100 + day.day), kod, tariffs[pick(10)], chance(0.1)});
        }
        std::shuffle(rows.begin() + 1, rows.end(), random);
        plant.tariffs.insert(plant.tariffs.end(), rows.begin(), rows.end());
    }
    plant.tariffs.push_back({"", "15", chance(0.5) ? "6860842828659999207" : "4611686018427387.9044"});
    return plant;
}

// Codes 11-13 have volumes, 14 a tariff only, 99 nothing, 1 (the changeover) both, 15 an absurd
// tariff and volume.
inline void writeReferenceTables(const fixture::TempDir& dir, const std::vector<fixture::Tariff>& tariffs) {
    std::vector<dbfwrite::Record> volums;
    for (const auto& [kod, volum] : std::vector<std::pair<std::string, std::string>>{
             {"1", "0.5"}, {"11", "9"}, {"12", "6.6"}, {"13", "1.5"}, {"11", "7"}, {"15", "350000000000000"}})
        volums.push_back({{kod, volum}});
    dbfwrite::writeFile(dir / "Volum.dbf", dbfwrite::encodeTable({{"KOD", 'N', 6, 0}, {"VOLUM", 'N', 20, 3}}, volums));
    std::vector<dbfwrite::Record> rows;
    for (const auto& t : tariffs) rows.push_back({{t.begDat, t.kod, t.tarif}, t.deleted});
    dbfwrite::writeFile(dir / "Tarif.DBF",
                        dbfwrite::encodeTable({{"BEGDAT", 'D', 8, 0}, {"KOD", 'N', 6, 0}, {"TARIF", 'N', 24, 4}},
                                              rows));
}

inline void writeLineTable(const std::filesystem::path& file, const std::vector<fixture::Minute>& minutes,
                           const TableForm& form) {
    std::vector<dbfwrite::FieldSpec> fields = {{"DATE", 'D', 8, 0},
                                               {"TIME", 'C', form.timeLength, 0},
                                               {"KOD", 'N', form.kodLength, 0},
                                               {"COUNT", 'N', form.countLength, 0}};
    if (form.countFirst) std::reverse(fields.begin(), fields.end());
    if (form.extraField) fields.insert(fields.begin() + 2, {"SPEED", 'N', 8, 2});
    std::vector<dbfwrite::Record> records;
    for (const auto& m : minutes) {
        std::vector<std::string> values;
        for (const auto& field : fields) {
            if (field.name == "DATE")
                values.push_back(dbfwrite::dateValue(m.date));
            else if (field.name == "TIME")
                values.push_back(m.time);
            else if (field.name == "KOD")
                values.push_back(m.kod);
            else if (field.name == "COUNT")
                values.push_back(m.count);
            else
                values.push_back("12.50");
        }
        records.push_back({values, m.deleted});
    }
    dbfwrite::writeFile(file, dbfwrite::encodeTable(fields, records, form.flavour));
    fixture::leftAlone(file);
}

inline void writePlant(const fixture::TempDir& dir, const Plant& plant) {
    writeReferenceTables(dir, plant.tariffs);
    for (const auto& [name, records] : plant.tables) writeLineTable(dir / name, records, plant.forms.at(name));
}

}  // namespace history_test
