#include "dbf/ini_file.h"

#include <algorithm>

#include "core/path_text.h"
#include "core/shown_text.h"
#include "dbf/error.h"
#include "dbf/read_only_file.h"

namespace dbf {

namespace {

std::string_view trim(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return text;
}

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

bool isControl(unsigned char c) { return (c < 0x20 && c != '\t') || c == 0x7F; }

std::string hexByte(unsigned char c) {
    std::string text = "0x";
    uchet::appendHexDigits(text, c, uchet::HexLetters::Capital);
    return text;
}

// "Alias file" from "alias file", at the start of a sentence.
std::string capitalised(std::string_view kind) {
    std::string text(kind);
    if (!text.empty() && text[0] >= 'a' && text[0] <= 'z') text[0] = static_cast<char>(text[0] - 'a' + 'A');
    return text;
}

// "an alias file", "a settings file".
std::string articled(std::string_view kind) {
    const bool vowel = !kind.empty() && std::string_view("aeiou").find(kind[0]) != std::string_view::npos;
    return (vowel ? "an " : "a ") + std::string(kind);
}

// The whole file, read through one descriptor judged at its open and never past the bound.
std::optional<std::string> readBounded(const std::filesystem::path& path, std::string_view kind) {
    const ReadOnlyFile file = ReadOnlyFile::open(path);
    if (file.problem() == OpenProblem::Missing) return std::nullopt;
    const std::string kindText(kind);
    if (!file.isOpen())
        throw Error("Cannot open " + kindText + ".\nFile: " + uchet::utf8Of(path) + "\n" + file.reason());
    const auto tooBig = [&](const std::string& holds) {
        return Error(capitalised(kind) + " is too big.\nFile: " + uchet::utf8Of(path) + "\nIt holds " + holds +
                     " bytes; " + articled(kind) + " may hold " + std::to_string(kMaxIniFileBytes) + " bytes at most.");
    };
    if (file.size() > kMaxIniFileBytes) throw tooBig(std::to_string(file.size()));
    // Read to the end, never past the bound: a byte more than fstat gave tells a file that grew
    // since the open, which is then read on up to one byte past the bound.
    std::size_t capacity = static_cast<std::size_t>(file.size()) + 1;
    std::string bytes;
    std::size_t have = 0;
    while (true) {
        bytes.resize(capacity);
        const std::int64_t got = file.readAt(have, bytes.data() + have, capacity - have);
        if (got < 0) throw Error("Cannot read " + kindText + ".\nFile: " + uchet::utf8Of(path));
        have += static_cast<std::size_t>(got);
        if (have < capacity) break;  // the end of the file
        if (capacity > kMaxIniFileBytes) throw tooBig("more than " + std::to_string(kMaxIniFileBytes));
        capacity = std::min(capacity * 2, kMaxIniFileBytes + 1);
    }
    bytes.resize(have);
    return bytes;
}

}  // namespace

std::optional<std::string> readIniValue(const std::filesystem::path& file, std::string_view section,
                                        std::string_view key, std::string_view kind) {
    const auto contents = readBounded(file, kind);
    if (!contents) return std::nullopt;
    std::string_view rest = *contents;
    if (rest.substr(0, kUtf8Bom.size()) == kUtf8Bom) rest.remove_prefix(kUtf8Bom.size());
    bool inSection = false;
    for (std::size_t lineNumber = 1; !rest.empty(); ++lineNumber) {
        const auto end = rest.find('\n');
        std::string_view text = rest.substr(0, end);
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
        text = trim(text);
        if (text.empty() || text.front() == ';' || text.front() == '#') continue;
        // A control character cuts or hides a name or a path (a NUL ends it for the system):
        // the file is wrong, and saying so beats reading a path it does not mean.
        for (const char ch : text)
            if (const auto c = static_cast<unsigned char>(ch); isControl(c))
                throw Error(capitalised(kind) + " holds a control character.\nFile: " + uchet::utf8Of(file) +
                            "\nLine " + std::to_string(lineNumber) + ": byte " + hexByte(c));
        if (text.front() == '[') {
            const auto close = text.find(']');
            inSection = close != std::string_view::npos && equalsIgnoringCase(trim(text.substr(1, close - 1)), section);
            continue;
        }
        if (!inSection) continue;
        const auto equals = text.find('=');
        if (equals == std::string_view::npos || !equalsIgnoringCase(trim(text.substr(0, equals)), key)) continue;
        auto value = trim(text.substr(equals + 1));
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
        return std::string(value);
    }
    return std::nullopt;
}

}  // namespace dbf
