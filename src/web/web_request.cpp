#include "web/web_request.h"

#include <algorithm>
#include <exception>

#include "core/utf8.h"

namespace web {

int hexDigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

namespace {

std::string decode(std::string_view raw, std::string_view what) {
    std::string decoded;
    decoded.reserve(raw.size());
    for (std::size_t i = 0; i < raw.size(); ++i) {
        char c = raw[i];
        if (c == '+') {
            c = ' ';
        } else if (c == '%') {
            const int high = i + 1 < raw.size() ? hexDigitValue(raw[i + 1]) : -1;
            const int low = i + 2 < raw.size() ? hexDigitValue(raw[i + 2]) : -1;
            if (high < 0 || low < 0) throw BadRequest("Bad percent escape in the query's " + std::string(what));
            c = static_cast<char>(high * 16 + low);
            i += 2;
        }
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) throw BadRequest("Control character in the query's " + std::string(what));
        decoded.push_back(c);
    }
    if (!uchet::isWellFormedUtf8(decoded)) throw BadRequest("The query's " + std::string(what) + " is not valid UTF-8");
    return decoded;
}

}  // namespace

const std::string* Target::find(std::string_view name) const {
    for (const auto& [key, value] : query) {
        if (key == name) return &value;
    }
    return nullptr;
}

Target parseTarget(std::string_view target) {
    if (target.empty() || target.front() != '/')
        throw BadRequest("The request target must be a path starting with '/'");
    Target parsed;
    const std::size_t mark = target.find('?');
    parsed.path = std::string(target.substr(0, mark));
    if (parsed.path.find('#') != std::string::npos) throw BadRequest("The request target holds a fragment");
    if (mark == std::string_view::npos) return parsed;

    std::string_view rest = target.substr(mark + 1);
    while (!rest.empty()) {
        const std::size_t amp = rest.find('&');
        const std::string_view pair = rest.substr(0, amp);
        rest = amp == std::string_view::npos ? std::string_view{} : rest.substr(amp + 1);
        if (pair.empty()) continue;
        if (parsed.query.size() == kMaxQueryParameters) throw BadRequest("Too many query parameters");
        const std::size_t eq = pair.find('=');
        std::string name = decode(pair.substr(0, eq), "parameter name");
        std::string value =
            eq == std::string_view::npos ? std::string{} : decode(pair.substr(eq + 1), "value of " + name);
        if (name.empty()) throw BadRequest("A query parameter has no name");
        if (value.size() > kMaxQueryValueBytes) throw BadRequest("The value of '" + name + "' is too long");
        if (parsed.find(name)) throw BadRequest("The parameter '" + name + "' is given twice");
        parsed.query.emplace_back(std::move(name), std::move(value));
    }
    return parsed;
}

void requireKnownParameters(const Target& target, const std::vector<std::string_view>& allowed) {
    for (const auto& [name, value] : target.query) {
        if (std::find(allowed.begin(), allowed.end(), name) == allowed.end()) {
            throw BadRequest("Unknown query parameter '" + name + "'");
        }
    }
}

}  // namespace web
