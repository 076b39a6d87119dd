#include "logger/directory_check.h"

#include <stdexcept>
#include <string>

#include "core/ascii.h"
#include "core/path_text.h"

#include "logger/line_table_writer.h"
#include "logger/production_model.h"

namespace logger {

namespace {

// prefix + four digits + ".dbf", without regard to letter case.
bool isLineTableName(const std::string& name, const std::string& prefix) {
    constexpr std::size_t kYearDigits = 4;
    const std::string suffix = ".dbf";
    if (name.size() != prefix.size() + kYearDigits + suffix.size() || !name.starts_with(prefix)) return false;
    for (std::size_t i = prefix.size(); i < prefix.size() + kYearDigits; ++i)
        if (name[i] < '0' || name[i] > '9') return false;
    for (std::size_t i = 0; i < suffix.size(); ++i)
        if (uchet::asciiLower(name[name.size() - suffix.size() + i]) != suffix[i]) return false;
    return true;
}

}  // namespace

void checkDataDirectory(const std::filesystem::path& dataDir) {
    std::error_code ec;
    const auto status = std::filesystem::status(dataDir, ec);
    if (!std::filesystem::exists(status)) return;  // nothing there to harm; it is created
    if (!std::filesystem::is_directory(status))
        throw std::runtime_error(uchet::utf8Of(dataDir) + " is not a directory");
    for (const auto& entry : std::filesystem::directory_iterator(dataDir)) {
        const std::string name = uchet::utf8Of(entry.path().filename());
        for (const auto& line : plantLines()) {
            if (isLineTableName(name, line.tablePrefix)) LineTableWriter::lastMinuteOf(entry.path());
        }
    }
}

}  // namespace logger
