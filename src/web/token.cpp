#include "web/token.h"

#include <cstdio>
#include <memory>
#include <stdexcept>

#include <sys/stat.h>

#include "core/ascii.h"

namespace web {

bool AccessToken::accepts(std::string_view given) const {
    if (!token_) return true;
    const std::string& expected = *token_;
    // Every byte of `given` is looked at; the difference in length is folded in, not tested first.
    unsigned char difference = given.size() == expected.size() ? 0 : 1;
    for (std::size_t i = 0; i < given.size(); ++i) {
        const char other = i < expected.size() ? expected[i] : '\0';
        difference |= static_cast<unsigned char>(given[i] ^ other);
    }
    return difference == 0 && !given.empty();
}

std::string_view bearerToken(std::string_view authorization) {
    constexpr std::string_view kScheme = "Bearer ";
    if (authorization.size() <= kScheme.size()) return {};
    if (!uchet::equalsIgnoringCase(authorization.substr(0, kScheme.size()), kScheme)) return {};
    return authorization.substr(kScheme.size());
}

std::string readTokenFile(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) throw std::runtime_error("--token-file: cannot read '" + path + "'");
    if (!S_ISREG(info.st_mode)) throw std::runtime_error("--token-file: '" + path + "' is not a regular file");
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!file) throw std::runtime_error("--token-file: cannot read '" + path + "'");
    std::string token;
    char buffer[512];
    const std::size_t size = std::fread(buffer, 1, sizeof buffer, file.get());
    token.assign(buffer, size);
    while (!token.empty() && (token.back() == '\n' || token.back() == '\r')) token.pop_back();
    if (size == sizeof buffer || token.size() > 256)
        throw std::runtime_error("--token-file: the token is longer than 256 characters");
    if (token.size() < 16) throw std::runtime_error("--token-file: the token is shorter than 16 characters");
    for (const char c : token) {
        if (c <= ' ' || c > '~')
            throw std::runtime_error("--token-file: the token must be one line of printable ASCII without blanks");
    }
    return token;
}

}  // namespace web
