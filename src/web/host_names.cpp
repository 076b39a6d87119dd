#include "web/host_names.h"

#include <unistd.h>

#include <algorithm>

#include "core/ascii.h"
#include "web/unmapped_address.h"

namespace web {
namespace {

std::optional<boost::asio::ip::address> readAddress(const std::string& text) {
    // No NUL (the parser would stop there) and no IPv6 zone ("fe80::1%eth0"): an address in a
    // Host is one address, written one way.
    if (text.find_first_of(std::string_view("%\0", 2)) != std::string::npos) return std::nullopt;
    boost::system::error_code error;
    const auto address = boost::asio::ip::make_address(text, error);
    if (error) return std::nullopt;
    return unmappedAddress(address);
}

std::string canonicalName(std::string_view name) {
    std::string lower = uchet::asciiLower(name);
    if (lower.ends_with('.')) lower.pop_back();
    return lower;
}

bool isPort(std::string_view text) {
    return !text.empty() && text.size() <= 5 &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

HostNames::HostNames(const std::vector<std::string>& names) {
    names_.push_back("localhost");
    for (const std::string& name : names) {
        if (const auto address = readAddress(name)) {
            addresses_.push_back(*address);
        } else if (!name.empty()) {
            names_.push_back(canonicalName(name));
        }
    }
}

HostNames HostNames::forListening(const std::string& listenAddress, const std::vector<std::string>& allowed) {
    std::vector<std::string> names = allowed;
    const auto listening = readAddress(listenAddress);
    if (!listening || !listening->is_unspecified()) names.push_back(listenAddress);
    char hostName[256] = {};
    if (gethostname(hostName, sizeof hostName - 1) == 0) names.emplace_back(hostName);
    return HostNames(names);
}

bool HostNames::allows(std::string_view host, const std::optional<boost::asio::ip::address>& reachedAt) const {
    const auto known = [&](const boost::asio::ip::address& address) {
        return address.is_loopback() || (reachedAt && unmappedAddress(*reachedAt) == address) ||
               std::find(addresses_.begin(), addresses_.end(), address) != addresses_.end();
    };
    std::string_view name = host;
    if (name.starts_with('[')) {  // an IPv6 address
        const std::size_t close = name.find(']');
        if (close == std::string_view::npos) return false;
        const std::string_view after = name.substr(close + 1);
        if (!after.empty() && !(after.front() == ':' && isPort(after.substr(1)))) return false;
        const std::string inside(name.substr(1, close - 1));
        const auto address = inside.find(':') == std::string::npos ? std::nullopt : readAddress(inside);
        return address && known(*address);
    }
    if (const std::size_t colon = name.rfind(':'); colon != std::string_view::npos) {
        if (!isPort(name.substr(colon + 1))) return false;
        name = name.substr(0, colon);
    }
    if (name.empty()) return false;
    if (const auto address = readAddress(std::string(name))) {
        return address->is_v4() && known(*address);  // IPv6 only in brackets
    }
    return std::find(names_.begin(), names_.end(), canonicalName(name)) != names_.end();
}

}  // namespace web
