#pragma once

// The parts of a request the service reads itself: the target's path and query values, and
// the shift window texts. Everything here is pure: no file, socket or clock.

#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace web {

// A request that cannot be served as sent; what() is the reason shown to the client.
class BadRequest : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct Target {
    std::string path;  // as sent (routes match it exactly; it is never decoded or used as a file name)
    std::vector<std::pair<std::string, std::string>> query;  // decoded names and values, in order

    // The value of a parameter, or nullptr when it is absent.
    const std::string* find(std::string_view name) const;
};

inline constexpr std::size_t kMaxQueryParameters = 8;
inline constexpr std::size_t kMaxQueryValueBytes = 256;

// Splits an origin-form target ("/path?a=1&b=2"); decodes %XX and '+' in the query. Throws
// BadRequest for anything else: another form, a bad escape, a control character or invalid
// UTF-8 in a value, a parameter given twice, too many or too long parameters.
Target parseTarget(std::string_view target);

// Throws BadRequest naming the first parameter that is not in `allowed`.
void requireKnownParameters(const Target& target, const std::vector<std::string_view>& allowed);

// The value of a hexadecimal digit of a percent escape, either case; -1 for any other byte.
int hexDigitValue(char c);

}  // namespace web
