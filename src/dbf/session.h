#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace dbf {

// Where the layer finds the directory an alias stands for: the program's own setting, else
// the alias files.
class Session {
public:
    // Alias files looked up in order: $XDG_CONFIG_HOME/uchet/aliases.ini (default
    // ~/.config/uchet/aliases.ini), then /etc/uchet/aliases.ini; on Windows
    // %APPDATA%\uchet\aliases.ini, then %ProgramData%\uchet\aliases.ini.
    Session();
    explicit Session(std::vector<std::filesystem::path> aliasFiles);

    // Points an alias at a directory for this session only, ahead of the alias files.
    void setAliasDirectory(const std::string& alias, std::filesystem::path directory);

    // The directory of an alias; throws dbf::Error naming the alias and the files looked in
    // when it is undefined or its directory does not exist.
    std::filesystem::path resolveAlias(const std::string& alias) const;

    static std::vector<std::filesystem::path> defaultAliasFiles();

private:
    std::vector<std::filesystem::path> aliasFiles_;
    std::map<std::string, std::filesystem::path> aliasOverrides_;
};

}  // namespace dbf
