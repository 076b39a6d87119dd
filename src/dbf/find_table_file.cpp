#include "dbf/find_table_file.h"

#include <algorithm>
#include <system_error>
#include <vector>

#include "dbf/ascii.h"

namespace dbf {

std::filesystem::path FindTableFile(const std::filesystem::path& directory, const std::string& fileName) {
    const std::filesystem::path wanted = directory / fileName;
    std::error_code ec;
    if (std::filesystem::exists(wanted, ec)) return wanted;

    // The first match in name order, so that the choice does not depend on the listing order.
    const auto parent = wanted.has_parent_path() ? wanted.parent_path() : std::filesystem::path(".");
    const std::string name = wanted.filename().string();
    std::vector<std::string> matches;
    for (auto it = std::filesystem::directory_iterator(parent, ec); !ec && it != std::filesystem::directory_iterator();
         it.increment(ec)) {
        const std::string candidate = it->path().filename().string();
        if (equalsIgnoringCase(candidate, name)) matches.push_back(candidate);
    }
    if (matches.empty()) return wanted;
    return (wanted.has_parent_path() ? wanted.parent_path() : std::filesystem::path()) /
           *std::min_element(matches.begin(), matches.end());
}

}  // namespace dbf
