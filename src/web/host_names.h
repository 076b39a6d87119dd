#pragma once

// The names a request's Host header may give: those the service is reached by. A page on
// another site that has its own name point at this machine (DNS rebinding) sends that name,
// and is refused.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <boost/asio/ip/address.hpp>

namespace web {

class HostNames {
public:
    // "localhost" and the loopback addresses always; besides them `names`: host names (in any
    // case) and IP address texts.
    explicit HostNames(const std::vector<std::string>& names);

    // Those of a service listening on `listenAddress` (an IP address text): it (unless it is
    // the wildcard 0.0.0.0 or ::), the machine's host name and the `allowed` names of
    // --allow-host.
    static HostNames forListening(const std::string& listenAddress, const std::vector<std::string>& allowed);

    // A Host header's value, "name", "name:port", "1.2.3.4:port" or "[::1]:port". An address
    // is allowed also when it is `reachedAt`, the connection's own local address: that is the
    // one the client reached, so on a wildcard listen every address of the machine, those it
    // gains later included, is known without asking the kernel for a list of interfaces.
    bool allows(std::string_view host, const std::optional<boost::asio::ip::address>& reachedAt = std::nullopt) const;

private:
    std::vector<std::string> names_;                   // lower case, without a trailing dot
    std::vector<boost::asio::ip::address> addresses_;  // unmapped (UnmappedAddress)
};

}  // namespace web
