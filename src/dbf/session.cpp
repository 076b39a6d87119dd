#include "dbf/session.h"

#include <cstdlib>
#include <fstream>
#include <optional>
#include <system_error>

#include "dbf/error.h"
#include "dbf/ini_file.h"

namespace dbf {

namespace {

constexpr const char* kAliasFileName = "uchet/aliases.ini";
constexpr const char* kSystemAliasFile = "/etc/uchet/aliases.ini";
constexpr const char* kPathKey = "path";

std::optional<std::filesystem::path> environmentPath(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr || *value == '\0') return std::nullopt;
    return std::filesystem::path(value);
}

bool isDirectory(const std::filesystem::path& path) {
    std::error_code ec;
    return std::filesystem::is_directory(path, ec);
}

}  // namespace

Session::Session() : aliasFiles_(defaultAliasFiles()) {}

Session::Session(std::vector<std::filesystem::path> aliasFiles) : aliasFiles_(std::move(aliasFiles)) {}

std::vector<std::filesystem::path> Session::defaultAliasFiles() {
    std::vector<std::filesystem::path> files;
    if (auto config = environmentPath("XDG_CONFIG_HOME"); config && config->is_absolute())
        files.push_back(*config / kAliasFileName);
    else if (auto home = environmentPath("HOME"))
        files.push_back(*home / ".config" / kAliasFileName);
    files.emplace_back(kSystemAliasFile);
    return files;
}

void Session::setAliasDirectory(const std::string& alias, std::filesystem::path directory) {
    aliasOverrides_[asciiLower(alias)] = std::move(directory);
}

std::filesystem::path Session::resolveAlias(const std::string& alias) const {
    if (auto it = aliasOverrides_.find(asciiLower(alias)); it != aliasOverrides_.end()) {
        if (!isDirectory(it->second))
            throw Error("Alias directory does not exist.\nAlias: " + alias + "\nPath: " + it->second.string());
        return it->second;
    }
    std::string lookedIn;
    for (const auto& file : aliasFiles_) {
        lookedIn += "\nLooked in: " + file.string();
        const auto value = readIniValue(file, alias, kPathKey);
        if (!value) continue;
        std::filesystem::path directory(*value);
        // A relative path is taken from the alias file's own directory.
        if (directory.is_relative()) directory = file.parent_path() / directory;
        if (value->empty() || !isDirectory(directory))
            throw Error("Alias directory does not exist.\nAlias: " + alias + "\nPath: " + directory.string() +
                        "\nDefined in: " + file.string());
        return directory;
    }
    throw Error("Alias is not defined.\nAlias: " + alias + lookedIn);
}

}  // namespace dbf
