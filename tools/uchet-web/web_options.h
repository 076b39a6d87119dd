#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace web {

struct WebOptions {
    bool help = false;
    bool version = false;
    std::optional<std::string> dataDirectory;  // instead of the alias Tolm
    std::string listenAddress = "127.0.0.1";
    unsigned short listenPort = 8080;
    std::string fromText = "08:00";
    std::string toText = "20:30";
    std::optional<std::string> tokenFile;
    int refreshMs = 60000;  // one pass a minute; tests shorten it (--refresh-ms, not in --help)
};

class OptionError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

WebOptions ParseWebOptions(const std::vector<std::string>& arguments);

extern const char* const kWebUsage;

}  // namespace web
