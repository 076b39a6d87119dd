#include "logger/reference_tables.h"

#include <string>

#include "dbf/find_table_file.h"
#include "dbfwrite/dbf_writer.h"

namespace logger {

namespace {

uchet::CalendarDate firstOfMonth(uchet::CalendarDate d) { return {d.year, d.month, 1}; }

uchet::CalendarDate firstOfNextMonth(uchet::CalendarDate d) {
    return d.month == 12 ? uchet::CalendarDate{d.year + 1, 1, 1} : uchet::CalendarDate{d.year, d.month + 1, 1};
}

// A whole new table appears at once, so a board that opens it meanwhile never sees half of it.
void writeWhole(const std::filesystem::path& path, const std::string& bytes) {
    std::filesystem::path partial = path;
    partial += ".partial";
    dbfwrite::writeFile(partial, bytes);
    std::filesystem::rename(partial, path);
}

}  // namespace

std::vector<std::filesystem::path> writeDemoReferenceTables(const std::filesystem::path& dataDir,
                                                            uchet::CalendarDate around) {
    std::vector<std::filesystem::path> written;

    const std::filesystem::path volumPath = dbf::findTableFile(dataDir / "Volum.dbf");
    if (!std::filesystem::exists(volumPath)) {
        // VOLUM: litres in one pack. NAME is for people; the board does not read it.
        const std::vector<dbfwrite::FieldSpec> fields = {{"KOD", 'N', 4, 0},
                                                         {"VOLUM", 'N', 8, 3},
                                                         {"NAME", 'C', 24, 0}};
        const struct {
            int kod;
            double volum;
            const char* name;
        } rows[] = {
            {11, 9.0, "Water 1.5 l x6"},   {12, 6.0, "Water 0.5 l x12"},  {13, 12.0, "Lemonade 2.0 l x6"},
            {21, 10.0, "Kvass 0.5 l x20"}, {22, 6.6, "Tonic 0.33 l x20"}, {23, 12.0, "Juice 1.0 l x12"},
        };
        std::vector<dbfwrite::Record> records;
        for (const auto& r : rows)
            records.push_back({{std::to_string(r.kod), dbfwrite::decimalValue(r.volum, 3), r.name}});
        writeWhole(volumPath, dbfwrite::encodeTable(fields, records, dbfwrite::Flavour::dBase3, around));
        written.push_back(volumPath);
    }

    const std::filesystem::path tarifPath = dbf::findTableFile(dataDir / "Tarif.DBF");
    if (!std::filesystem::exists(tarifPath)) {
        // TARIF: roubles for bottling one pack, from BEGDAT on; rows of one product stand in
        // the order of their start dates, so the latest one that has started applies.
        const std::vector<dbfwrite::FieldSpec> fields = {{"BEGDAT", 'D', 8, 0},
                                                         {"KOD", 'N', 4, 0},
                                                         {"TARIF", 'N', 10, 2}};
        const uchet::CalendarDate base{around.year - 1, 1, 1};
        const uchet::CalendarDate raise = firstOfMonth(around.addDays(-40));
        const uchet::CalendarDate future = firstOfNextMonth(around.addDays(7));
        const struct {
            std::string begdat;
            int kod;
            double tarif;
        } rows[] = {
            {dbfwrite::dateValue(base), 11, 1.20},
            {dbfwrite::dateValue(raise), 11, 1.35},
            {"", 12, 0.95},
            {dbfwrite::dateValue(base), 13, 1.60},
            {dbfwrite::dateValue(base), 21, 2.10},
            {dbfwrite::dateValue(base), 22, 1.75},
            {dbfwrite::dateValue(base), 23, 2.45},
            {dbfwrite::dateValue(future), 23, 2.70},
        };
        std::vector<dbfwrite::Record> records;
        for (const auto& r : rows)
            records.push_back({{r.begdat, std::to_string(r.kod), dbfwrite::decimalValue(r.tarif, 2)}});
        writeWhole(tarifPath, dbfwrite::encodeTable(fields, records, dbfwrite::Flavour::dBase3, around));
        written.push_back(tarifPath);
    }
    return written;
}

}  // namespace logger
