#include "dbf/find_table_file.h"

#include <optional>
#include <string>
#include <system_error>

#include "core/path_text.h"
#include "dbf/ascii.h"

namespace dbf {

std::filesystem::path findTableFile(const std::filesystem::path& wanted) {
    std::error_code ec;
    // The name itself, not what it leads to: a dangling link is there, and is reported as one.
    if (std::filesystem::exists(std::filesystem::symlink_status(wanted, ec))) return wanted;
    const std::filesystem::path directory = wanted.parent_path();
    const std::string name = uchet::utf8Of(wanted.filename());
    std::optional<std::string> first;
    for (auto it = std::filesystem::directory_iterator(directory.empty() ? "." : directory, ec);
         !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
        const std::string candidate = uchet::utf8Of(it->path().filename());
        if (equalsIgnoringCase(candidate, name) && (!first || candidate < *first)) first = candidate;
    }
    return first ? directory / *first : wanted;
}

}  // namespace dbf
