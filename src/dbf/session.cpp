#include "dbf/session.h"

#include <sys/stat.h>

#include <cerrno>
#include <system_error>

#include "core/config_home.h"
#include "dbf/error.h"
#include "dbf/ini_file.h"
#include "dbf/read_only_file.h"

namespace dbf {

namespace {

constexpr const char* kAliasFileName = "uchet/aliases.ini";
constexpr const char* kSystemAliasFile = "/etc/uchet/aliases.ini";
constexpr const char* kPathKey = "path";

// How the messages name a directory: one from an alias file, or one given for the alias
// (--data), which names only itself since no alias was looked up.
struct DirectoryWords {
    const char* path;       // "Alias path"
    const char* directory;  // "Alias directory"
    const char* reach;      // "alias directory" after "Cannot reach"
};
constexpr DirectoryWords kAliasWords{"Alias path", "Alias directory", "alias directory"};
constexpr DirectoryWords kGivenWords{"Data path", "Data directory", "data directory"};

// Throws unless `directory` is a directory, with a message that says what is true of it.
// `context` are the lines that say where the path came from.
void requireDirectory(const std::filesystem::path& directory, const std::string& context,
                      const DirectoryWords& words = kAliasWords) {
    struct stat st {};
    if (::stat(directory.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) return;
        throw Error(std::string(words.path) + " is not a directory.\n" + context + "\nIt is " +
                    fileTypeName(st.st_mode) + ".");
    }
    const int error = errno;
    std::string reason;
    switch (problemOf(directory, error, reason)) {
        case OpenProblem::Missing: throw Error(std::string(words.directory) + " does not exist.\n" + context);
        case OpenProblem::PathNotDirectory:
            throw Error(std::string(words.path) + " is not a directory.\n" + context + "\n" + reason);
        default: throw Error(std::string("Cannot reach ") + words.reach + ".\n" + context + "\n" + reason);
    }
}

}  // namespace

Session::Session() : aliasFiles_(defaultAliasFiles()) {}

Session::Session(std::vector<std::filesystem::path> aliasFiles) : aliasFiles_(std::move(aliasFiles)) {}

std::vector<std::filesystem::path> Session::defaultAliasFiles() {
    std::vector<std::filesystem::path> files;
    if (auto config = uchet::userConfigDirectory()) files.push_back(*config / kAliasFileName);
    files.emplace_back(kSystemAliasFile);
    return files;
}

void Session::setAliasDirectory(const std::string& alias, std::filesystem::path directory) {
    aliasOverrides_[asciiLower(alias)] = std::move(directory);
}

std::filesystem::path Session::resolveAlias(const std::string& alias) const {
    if (auto it = aliasOverrides_.find(asciiLower(alias)); it != aliasOverrides_.end()) {
        requireDirectory(it->second, "Path: " + it->second.string(), kGivenWords);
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
        if (value->empty()) throw Error("Alias path is empty.\nAlias: " + alias + "\nDefined in: " + file.string());
        requireDirectory(directory,
                         "Alias: " + alias + "\nPath: " + directory.string() + "\nDefined in: " + file.string());
        return directory;
    }
    throw Error("Alias is not defined.\nAlias: " + alias + lookedIn);
}

}  // namespace dbf
