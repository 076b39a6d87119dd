#pragma once

// The names a request's Host header may give: those the service is reached by. A page on
// another site that has its own name point at this machine (DNS rebinding) sends that name,
// and is refused.

#include <string>
#include <string_view>
#include <vector>

namespace web {

class HostNames {
public:
    // "localhost" and the loopback addresses always; besides them `names`: host names (in any
    // case) and IP address texts.
    explicit HostNames(const std::vector<std::string>& names);

    // Those of a service listening on `listenAddress` (an IP address text): it, the machine's
    // host name and, on a wildcard address, the addresses of the machine's interfaces, and the
    // `allowed` names of --allow-host.
    static HostNames ForListening(const std::string& listenAddress, const std::vector<std::string>& allowed);

    // A Host header's value, "name", "name:port", "1.2.3.4:port" or "[::1]:port".
    bool allows(std::string_view host) const;

private:
    std::vector<std::string> names_;      // lower case, without a trailing dot
    std::vector<std::string> addresses_;  // as inet_ntop writes them
};

}  // namespace web
