#include "fixture_tables.h"

#include <atomic>
#include <random>
#include <stdexcept>
#include <system_error>

namespace fixture {

std::vector<dbfwrite::FieldSpec> lineFields(std::uint8_t timeLength, bool withCount) {
    std::vector<dbfwrite::FieldSpec> fields = {{"DATE", 'D', 8, 0}, {"TIME", 'C', timeLength, 0}, {"KOD", 'N', 5, 0}};
    if (withCount) fields.push_back({"COUNT", 'N', 6, 0});
    return fields;
}

dbfwrite::Record lineRecord(const std::string& storedDate, const std::string& time, const std::string& kod,
                            const std::string& count, bool deleted) {
    return {{storedDate, time, kod, count}, deleted};
}

void writeLineTable(const std::filesystem::path& file, const std::vector<Minute>& minutes, bool withCount) {
    std::vector<dbfwrite::Record> records;
    for (const auto& m : minutes) {
        dbfwrite::Record r{{dbfwrite::dateValue(m.date), m.time, m.kod}, m.deleted};
        if (withCount) r.values.push_back(m.count);
        records.push_back(std::move(r));
    }
    dbfwrite::writeFile(file, dbfwrite::encodeTable(lineFields(8, withCount), records));
    leftAlone(file);
}

void writeVolums(const std::filesystem::path& file, const std::vector<Volume>& rows) {
    std::vector<dbfwrite::Record> records;
    for (const auto& v : rows) records.push_back({{v.kod, v.volum}, v.deleted});
    dbfwrite::writeFile(file, dbfwrite::encodeTable({{"KOD", 'N', 6, 0}, {"VOLUM", 'N', 10, 3}}, records));
}

void writeTarifs(const std::filesystem::path& file, const std::vector<Tariff>& rows, bool withTarif) {
    std::vector<dbfwrite::FieldSpec> fields = {{"BEGDAT", 'D', 8, 0}, {"KOD", 'N', 6, 0}};
    if (withTarif) fields.push_back({"TARIF", 'N', 12, 4});
    std::vector<dbfwrite::Record> records;
    for (const auto& t : rows) {
        dbfwrite::Record r{{t.begDat, t.kod}, t.deleted};
        if (withTarif) r.values.push_back(t.tarif);
        records.push_back(std::move(r));
    }
    dbfwrite::writeFile(file, dbfwrite::encodeTable(fields, records));
}

TempDir::TempDir(const std::string& name) {
    // The counter separates directories made within one process, even from several threads; the
    // random number separates processes running at the same time.
    static std::atomic<unsigned> serial{0};
    path_ = std::filesystem::temp_directory_path() /
            ("uchet-" + name + "-" + std::to_string(std::random_device{}()) + "-" + std::to_string(serial++));
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
}

TempDir::~TempDir() {
    // With an error_code a failed removal is reported there instead of thrown; an exception
    // leaving a destructor would end the program.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

}  // namespace fixture
