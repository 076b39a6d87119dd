#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace web {

// The shared secret that guards every route but /healthz when a token file is given.
class AccessToken {
public:
    AccessToken() = default;  // no token: every request is let in
    explicit AccessToken(std::string token) : token_(std::move(token)) {}

    bool required() const { return token_.has_value(); }
    // True when no token is required or `given` equals it; takes the same time for every
    // `given` of a length, wherever the first difference lies.
    bool accepts(std::string_view given) const;
    const std::string& value() const { return *token_; }

private:
    std::optional<std::string> token_;
};

// The token from an "Authorization: Bearer <token>" header value; empty when it is another scheme.
std::string_view bearerToken(std::string_view authorization);

// Reads a token file: one line (a trailing newline is dropped) of 16 to 256 letters, digits and
// - . _ ~, the characters a URL carries unescaped. Throws std::runtime_error with a one-line
// reason.
std::string readTokenFile(const std::string& path);

}  // namespace web
