#include "dbf/session.h"

#include <system_error>

#include "core/config_home.h"
#include "core/path_text.h"
#include "dbf/error.h"
#include "dbf/ini_file.h"
#include "dbf/read_only_file.h"

namespace dbf {

namespace {

constexpr const char* kAliasFileName = "aliases.ini";  // in the settings folders' uchet/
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
    const auto problem = directoryProblem(directory);
    if (!problem) return;
    switch (problem->problem) {
        case OpenProblem::NotRegular:
            throw Error(std::string(words.path) + " is not a directory.\n" + context + "\n" + problem->reason);
        case OpenProblem::Missing: throw Error(std::string(words.directory) + " does not exist.\n" + context);
        case OpenProblem::PathNotDirectory:
            throw Error(std::string(words.path) + " is not a directory.\n" + context + "\n" + problem->reason);
        default: throw Error(std::string("Cannot reach ") + words.reach + ".\n" + context + "\n" + problem->reason);
    }
}

}  // namespace

Session::Session() : aliasFiles_(defaultAliasFiles()) {}

Session::Session(std::vector<std::filesystem::path> aliasFiles) : aliasFiles_(std::move(aliasFiles)) {}

std::vector<std::filesystem::path> Session::defaultAliasFiles() {
    std::vector<std::filesystem::path> files;
    if (auto config = uchet::userConfigDirectory()) files.push_back(*config / "uchet" / kAliasFileName);
    if (auto system = uchet::systemConfigDirectory()) files.push_back(*system / "uchet" / kAliasFileName);
    return files;
}

void Session::setAliasDirectory(const std::string& alias, std::filesystem::path directory) {
    aliasOverrides_[asciiLower(alias)] = std::move(directory);
}

std::filesystem::path Session::resolveAlias(const std::string& alias) const {
    if (auto it = aliasOverrides_.find(asciiLower(alias)); it != aliasOverrides_.end()) {
        requireDirectory(it->second, "Path: " + uchet::utf8Of(it->second), kGivenWords);
        return it->second;
    }
    std::string lookedIn;
    for (const auto& file : aliasFiles_) {
        lookedIn += "\nLooked in: " + uchet::utf8Of(file);
        const auto value = readIniValue(file, alias, kPathKey);
        if (!value) continue;
        std::filesystem::path directory = uchet::pathFromUtf8(*value);
        // A relative path is taken from the alias file's own directory.
        if (directory.is_relative()) directory = file.parent_path() / directory;
        if (value->empty())
            throw Error("Alias path is empty.\nAlias: " + alias + "\nDefined in: " + uchet::utf8Of(file));
        requireDirectory(directory, "Alias: " + alias + "\nPath: " + uchet::utf8Of(directory) +
                                        "\nDefined in: " + uchet::utf8Of(file));
        return directory;
    }
    throw Error("Alias is not defined.\nAlias: " + alias + lookedIn);
}

}  // namespace dbf
