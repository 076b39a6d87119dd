#include "host_names.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <netinet/in.h>
#include <unistd.h>

#include <algorithm>
#include <optional>

#include "dbf/ascii.h"

namespace web {
namespace {

// An address text in one spelling ("::1", "127.0.0.1"), with whether it is a loopback one.
struct Address {
    std::string text;
    bool loopback = false;
};

std::optional<Address> ReadAddress(const std::string& text) {
    if (text.find('\0') != std::string::npos) return std::nullopt;  // inet_pton would stop there
    char shown[INET6_ADDRSTRLEN] = {};
    in_addr v4{};
    if (inet_pton(AF_INET, text.c_str(), &v4) == 1) {
        inet_ntop(AF_INET, &v4, shown, sizeof shown);
        return Address{shown, (ntohl(v4.s_addr) >> 24) == 127};
    }
    in6_addr v6{};
    if (inet_pton(AF_INET6, text.c_str(), &v6) == 1) {
        if (IN6_IS_ADDR_V4MAPPED(&v6)) {
            std::copy(v6.s6_addr + 12, v6.s6_addr + 16, reinterpret_cast<unsigned char*>(&v4.s_addr));
            inet_ntop(AF_INET, &v4, shown, sizeof shown);
            return Address{shown, (ntohl(v4.s_addr) >> 24) == 127};
        }
        inet_ntop(AF_INET6, &v6, shown, sizeof shown);
        return Address{shown, IN6_IS_ADDR_LOOPBACK(&v6) != 0};
    }
    return std::nullopt;
}

// "LocalHost." and "localhost" become the same text; one trailing dot is dropped.
std::string CanonicalName(std::string_view name) {
    std::string lower = dbf::asciiLower(name);
    if (lower.ends_with('.')) lower.pop_back();
    return lower;
}

// An empty text fails, so "localhost:" with nothing after the colon is refused.
bool IsPort(std::string_view text) {
    return !text.empty() && text.size() <= 5 && std::all_of(text.begin(), text.end(), [](char c) {
        return c >= '0' && c <= '9';
    });
}

}  // namespace

HostNames::HostNames(const std::vector<std::string>& names) {
    names_.push_back("localhost");
    for (const std::string& name : names) {
        if (const auto address = ReadAddress(name)) {
            addresses_.push_back(address->text);
        } else if (!name.empty()) {
            names_.push_back(CanonicalName(name));
        }
    }
}

HostNames HostNames::ForListening(const std::string& listenAddress, const std::vector<std::string>& allowed) {
    std::vector<std::string> names = allowed;
    names.push_back(listenAddress);
    char hostName[256] = {};
    if (gethostname(hostName, sizeof hostName - 1) == 0) names.emplace_back(hostName);
    const auto listening = ReadAddress(listenAddress);
    const bool wildcard = listening && (listening->text == "0.0.0.0" || listening->text == "::");
    ifaddrs* interfaces = nullptr;
    if (wildcard && getifaddrs(&interfaces) == 0) {
        for (const ifaddrs* i = interfaces; i; i = i->ifa_next) {
            if (!i->ifa_addr) continue;
            char shown[INET6_ADDRSTRLEN] = {};
            const int family = i->ifa_addr->sa_family;
            if (family == AF_INET) {
                inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(i->ifa_addr)->sin_addr, shown, sizeof shown);
            } else if (family == AF_INET6) {
                inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6*>(i->ifa_addr)->sin6_addr, shown, sizeof shown);
            } else {
                continue;
            }
            names.emplace_back(shown);
        }
        freeifaddrs(interfaces);
    }
    return HostNames(names);
}

bool HostNames::allows(std::string_view host) const {
    std::string_view name = host;
    if (name.starts_with('[')) {  // an IPv6 address
        const std::size_t close = name.find(']');
        if (close == std::string_view::npos) return false;
        const std::string_view after = name.substr(close + 1);
        if (!after.empty() && !(after.front() == ':' && IsPort(after.substr(1)))) return false;
        const std::string inside(name.substr(1, close - 1));
        const auto address = inside.find(':') == std::string::npos ? std::nullopt : ReadAddress(inside);
        if (!address) return false;
        return address->loopback || std::find(addresses_.begin(), addresses_.end(), address->text) != addresses_.end();
    }
    if (const std::size_t colon = name.rfind(':'); colon != std::string_view::npos) {
        if (!IsPort(name.substr(colon + 1))) return false;
        name = name.substr(0, colon);
    }
    if (name.empty()) return false;
    if (const auto address = ReadAddress(std::string(name))) {
        if (address->text.find(':') != std::string::npos) return false;  // IPv6 only in brackets
        return address->loopback || std::find(addresses_.begin(), addresses_.end(), address->text) != addresses_.end();
    }
    return std::find(names_.begin(), names_.end(), CanonicalName(name)) != names_.end();
}

}  // namespace web
