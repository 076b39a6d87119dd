#pragma once

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace dbf {

// How a tag orders its table: by one date field, latest date first when descending. Records
// of one date keep their file order.
struct IndexTag {
    std::string keyField;
    bool descending = true;
};

// What the layer keeps for the life of the program: where aliases point, and the index tags
// added to table files (tags live here, never in files beside the tables).
class Session {
public:
    // Alias files looked up in order: $XDG_CONFIG_HOME/uchet/aliases.ini (default
    // ~/.config/uchet/aliases.ini), then /etc/uchet/aliases.ini.
    Session();
    explicit Session(std::vector<std::filesystem::path> aliasFiles);

    const std::string& name() const { return name_; }

    // Points an alias at a directory for this session only, ahead of the alias files.
    void setAliasDirectory(const std::string& alias, std::filesystem::path directory);

    // The directory of an alias; throws dbf::Error naming the alias and the files looked in
    // when it is undefined or its directory does not exist.
    std::filesystem::path resolveAlias(const std::string& alias) const;

    // Index tags by table file (absolute, normalised path).
    std::set<std::string>& tagsOf(const std::filesystem::path& tableFile);
    // The key of a tag that tagsOf lists. A name listed without a definition (put there
    // directly) is taken as a descending tag on the field of that name.
    IndexTag tagDefinition(const std::filesystem::path& tableFile, const std::string& tagName) const;
    void addTag(const std::filesystem::path& tableFile, const std::string& tagName, IndexTag tag);
    // False when the file has no tag of that name.
    bool removeTag(const std::filesystem::path& tableFile, const std::string& tagName);

    // The key under which a table file's tags are kept.
    static std::string fileKey(const std::filesystem::path& tableFile);

    static std::vector<std::filesystem::path> defaultAliasFiles();

private:
    std::string name_ = "Default";
    std::vector<std::filesystem::path> aliasFiles_;
    std::map<std::string, std::filesystem::path> aliasOverrides_;
    std::map<std::string, std::set<std::string>> tags_;
    std::map<std::string, std::map<std::string, IndexTag>> tagDefinitions_;
};

}  // namespace dbf
