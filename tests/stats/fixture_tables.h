/*
 * Builds dBase tables with chosen contents, so that a test can feed its reader exactly the rows it
 * needs. Each Write function turns row structs into records of plain strings, pairs them with a
 * field list, encodes both and writes the file in one go. Values are matched to fields by
 * position, so the two lists must keep the same order and length. TempDir supplies the directory,
 * and its / operator the paths to pass in.
 */
#pragma once

// Small table files for the pass's tests, written with the fixture writer.

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "core/calendar.h"
#include "dbf_writer.h"

namespace fixture {

// One minute record as the logger writes it; "" leaves a field blank.
struct Minute {
    uchet::CalendarDate date;
    std::string time;
    std::string kod;
    std::string count;
    // A deleted row is still written, with its flag set, so tests can check how a reader treats
    // it.
    bool deleted = false;
};

// TIME is eight characters wide here, enough for a text such as "10:05:00", while the logger's own
// is five; a reader has to take the widths from the header.
inline std::vector<dbfwrite::FieldSpec> MinuteFields(bool withCount = true) {
    std::vector<dbfwrite::FieldSpec> fields = {
        {"DATE", 'D', 8, 0}, {"TIME", 'C', 8, 0}, {"KOD", 'N', 6, 0}};
    if (withCount) fields.push_back({"COUNT", 'N', 6, 0});
    return fields;
}

inline void WriteLineTable(const std::filesystem::path& file, const std::vector<Minute>& minutes,
                           bool withCount = true) {
    std::vector<dbfwrite::Record> records;
    for (const auto& m : minutes) {
        dbfwrite::Record r{{dbfwrite::dateValue(m.date), m.time, m.kod}, m.deleted};
        // COUNT is the last field, so its value is appended last, and only when the field exists.
        if (withCount) r.values.push_back(m.count);
        records.push_back(std::move(r));
    }
    dbfwrite::writeFile(file, dbfwrite::encodeTable(MinuteFields(withCount), records));
}

struct Volume {
    std::string kod, volum;
    bool deleted = false;
};
inline void WriteVolums(const std::filesystem::path& file, const std::vector<Volume>& rows) {
    std::vector<dbfwrite::Record> records;
    for (const auto& v : rows) records.push_back({{v.kod, v.volum}, v.deleted});
    dbfwrite::writeFile(file, dbfwrite::encodeTable({{"KOD", 'N', 6, 0}, {"VOLUM", 'N', 10, 3}}, records));
}

struct Tariff {
    std::string begDat;  // YYYYMMDD or ""
    std::string kod, tarif;
    bool deleted = false;
};
// Without withTarif the table lacks the TARIF column altogether, which differs from a column of
// blanks; the rows' tarif values are then ignored.
inline void WriteTarifs(const std::filesystem::path& file, const std::vector<Tariff>& rows,
                        bool withTarif = true) {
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

// A fresh directory under the system's temporary directory, removed with the object.
class TempDir {
public:
    explicit TempDir(const std::string& name) {
        path_ = std::filesystem::temp_directory_path() /
                ("uchet-" + name + "-" + std::to_string(std::random_device{}()));
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~TempDir() { std::filesystem::remove_all(path_); }
    // A copy would remove the directory while the other object still used it.
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

}  // namespace fixture
