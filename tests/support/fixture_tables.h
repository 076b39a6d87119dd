#pragma once

// Small table files for the tests (and the demo day of the docs' picture), written with the
// fixture writer: the one place where tests make line and reference tables.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "core/calendar.h"
#include "dbfwrite/dbf_writer.h"

namespace fixture {

// The fields of a line table: DATE, TIME, KOD and COUNT as the logger writes them (TIME of 5
// characters), or with a wider TIME for longer time texts, or without COUNT.
std::vector<dbfwrite::FieldSpec> lineFields(std::uint8_t timeLength = 5, bool withCount = true);

// One record of LineFields() with the date as stored ("20260315", "" or an impossible date).
dbfwrite::Record lineRecord(const std::string& storedDate, const std::string& time, const std::string& kod = "3",
                            const std::string& count = "10", bool deleted = false);

// One minute record; "" leaves a field blank.
struct Minute {
    uchet::CalendarDate date;
    std::string time;
    std::string kod;
    std::string count;
    bool deleted = false;
};

// The file's times as a read long after its last write leaves them (its access time two hours
// after its last change), so that a history read takes it at once: a table just written may be
// a copy pausing between its writes, which the history watches until quiet first. The line
// tables below are written so; a test of copies under way writes its own.
void leftAlone(const std::filesystem::path& file);
// The file's times as a write leaves them: last read before the write (which the file systems of
// the tests' temporary directories may not show at once under their own rules).
void justWritten(const std::filesystem::path& file);

// A line table with a TIME of 8 characters, so that a minute may carry a longer time text.
void writeLineTable(const std::filesystem::path& file, const std::vector<Minute>& minutes, bool withCount = true);

struct Volume {
    std::string kod, volum;
    bool deleted = false;
};
void writeVolums(const std::filesystem::path& file, const std::vector<Volume>& rows);

struct Tariff {
    std::string begDat;  // YYYYMMDD or ""
    std::string kod, tarif;
    bool deleted = false;
};
void writeTarifs(const std::filesystem::path& file, const std::vector<Tariff>& rows, bool withTarif = true);

// A fresh directory under the system's temporary directory, removed with the object.
class TempDir {
public:
    explicit TempDir(const std::string& name);
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

}  // namespace fixture
