#include "dbf/find_table_file.h"

#include <optional>
#include <string>
#include <system_error>

#include "dbf/ascii.h"

namespace dbf {

std::filesystem::path findTableFile(const std::filesystem::path& wanted) {
    std::error_code ec;
    if (std::filesystem::exists(wanted, ec)) return wanted;
    const std::filesystem::path directory = wanted.parent_path();
    const std::string name = wanted.filename().string();
    std::optional<std::string> first;
    for (auto it = std::filesystem::directory_iterator(directory.empty() ? "." : directory, ec);
         !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
        const std::string candidate = it->path().filename().string();
        if (equalsIgnoringCase(candidate, name) && (!first || candidate < *first)) first = candidate;
    }
    return first ? directory / *first : wanted;
}

}  // namespace dbf
