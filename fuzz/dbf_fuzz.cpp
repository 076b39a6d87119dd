// libFuzzer target over the table layer: the input is a table file. Every way the board reads a
// table is exercised; any error must be a dbf::Error, and the walks must agree with each other.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "core/data_alias.h"
#include "dbf/error.h"
#include "dbf/session.h"
#include "dbf/table.h"
#include "dbf/table_file.h"

namespace {

// A directory of this run's own (in memory where there is /dev/shm), removed at exit.
struct WorkDirectory {
    std::filesystem::path path;
    WorkDirectory() {
        const std::filesystem::path shm = "/dev/shm";
        std::error_code ec;
        const auto base = std::filesystem::is_directory(shm, ec) ? shm : std::filesystem::temp_directory_path();
        path = base / ("uchet-dbf-fuzz-" + std::to_string(std::random_device()()));
        std::filesystem::create_directories(path);
    }
    ~WorkDirectory() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};

const std::filesystem::path& workDirectory() {
    static const WorkDirectory dir;
    return dir.path;
}

void check(bool ok) {
    if (!ok) __builtin_trap();
}

// Reads every field of the current record every way; errors of single reads are expected.
void readRecord(dbf::Table& table, const std::vector<std::string>& names) {
    for (const auto& name : names) {
        const dbf::Field field = table.fieldByName(name);
        try {
            const std::string text = field.asString();
            check(text.size() <= 255);
        } catch (const dbf::Error&) {
        }
        try {
            (void)field.asInteger();
        } catch (const dbf::Error&) {
        }
        try {
            (void)field.asFloat();
        } catch (const dbf::Error&) {
        }
    }
}

// Walks the open table, reading each record every way when asked; returns the DATE texts.
std::vector<std::string> walk(dbf::Table& table, const std::vector<std::string>& names, const std::string& dateField,
                              bool readAll) {
    std::vector<std::string> dates;
    for (table.first(); !table.eof(); table.next()) {
        if (readAll) readRecord(table, names);
        dates.push_back(dateField.empty() ? std::string() : table.fieldByName(dateField).asString());
    }
    return dates;
}

// yyyymmdd of a Date text dd.mm.yyyy, to check the order of a walk.
std::string dateKey(const std::string& text) {
    check(text.size() == 10);
    return text.substr(6, 4) + text.substr(3, 2) + text.substr(0, 2);
}

// The field names the input's header gives, read by the layer's own file reader.
std::vector<std::string> fieldNames(const std::filesystem::path& path) {
    std::vector<std::string> out;
    const dbf::TableFile file(path);
    for (const auto& field : file.fields()) out.push_back(field.name);
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto path = workDirectory() / "f.dbf";
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    dbf::Session session(std::vector<std::filesystem::path>{});
    session.setAliasDirectory(uchet::kDataAlias, workDirectory());
    dbf::Table table("TableFuzz", session);
    table.setDatabaseName(uchet::kDataAlias);
    table.setTableName("F.DBF");  // found without regard to case
    try {
        table.open();
        const auto names = fieldNames(path);
        std::string dateField;
        const dbf::TableFile header(path);
        for (const auto& field : header.fields())
            if (field.type == 'D' && dateField.empty()) dateField = field.name;
        const auto inRecordOrder = walk(table, names, dateField, true);
        table.close();
        if (dateField.empty()) return 0;

        // A range over every possible date holds exactly the dated records, latest first; an
        // open range the same.
        table.openDateRange(dateField, "31.12.9999", "01.01.0001");
        const auto everyDate = walk(table, names, dateField, false);
        std::size_t dated = 0;
        for (const auto& d : inRecordOrder) dated += !d.empty();
        check(everyDate.size() == dated);
        for (std::size_t i = 1; i < everyDate.size(); ++i) check(dateKey(everyDate[i - 1]) >= dateKey(everyDate[i]));
        table.openDateRange(dateField, "", "");
        check(walk(table, names, dateField, false) == everyDate);

        // The range of the first dated record's day holds its records, and only them.
        if (!everyDate.empty()) {
            table.openDateRange(dateField, everyDate.front(), everyDate.front());
            for (const auto& d : walk(table, names, dateField, true)) check(d == everyDate.front());
        }
        table.close();
    } catch (const dbf::Error&) {
    }
    return 0;
}
