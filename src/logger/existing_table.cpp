#include "logger/existing_table.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "core/path_text.h"
#include "dbf/error.h"
#include "dbf/table_file.h"

namespace logger {

namespace {

constexpr std::uint8_t kDBase3 = 0x03;  // the version byte the logger writes

[[noreturn]] void fail(const std::filesystem::path& path, const std::string& what) {
    throw std::runtime_error(uchet::utf8Of(path) + ": " + what);
}

// The table layer's message in the logger's one line: the file first, then what is wrong.
std::string oneLine(const std::string& message) {
    std::string line;
    std::size_t start = 0;
    while (start <= message.size()) {
        const std::size_t end = std::min(message.find('\n', start), message.size());
        const std::string part = message.substr(start, end - start);
        if (part.rfind("File: ", 0) != 0) line += (line.empty() ? "" : " ") + part;
        start = end + 1;
    }
    return line;
}

dbf::TableFile openTable(const std::filesystem::path& path) {
    try {
        return dbf::TableFile(path);
    } catch (const dbf::Error& error) {
        fail(path, oneLine(error.what()));
    }
}

}  // namespace

TableTail readTableTail(const std::filesystem::path& path, const std::vector<dbfwrite::FieldSpec>& fields) {
    dbf::TableFile file = openTable(path);  // a damaged header fails here, saying which byte
    if (file.version() != kDBase3) fail(path, "is not a dBASE III table as the logger writes them");

    const auto& found = file.fields();
    for (std::size_t i = 0; i < fields.size() || i < found.size(); ++i) {
        const bool same = i < fields.size() && i < found.size() && found[i].name == fields[i].name &&
                          found[i].type == fields[i].type && found[i].length == fields[i].length &&
                          found[i].decimals == fields[i].decimals;
        if (!same)
            fail(path, "has other fields than the logger's (field " + std::to_string(i + 1) + " is '" +
                           (i < found.size() ? found[i].name : std::string()) +
                           "'); the logger appends only to tables it made");
    }

    TableTail tail;
    tail.recordCount = file.headerRecordCount();
    if (file.recordCount() < tail.recordCount)
        fail(path, "holds " + std::to_string(file.recordCount()) + " whole records but its header counts " +
                       std::to_string(tail.recordCount) + "; it was cut short, so the logger leaves it alone");
    if (tail.recordCount > 0) {
        std::string last(file.recordLength(), '\0');
        file.readRecords(tail.recordCount - 1, 1, last.data());
        for (const auto& field : found) {
            if (field.name == "DATE") tail.lastDate.assign(last, field.offset, field.length);
            if (field.name == "TIME") tail.lastTime.assign(last, field.offset, field.length);
        }
    }
    return tail;
}

}  // namespace logger
