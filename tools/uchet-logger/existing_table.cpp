#include "existing_table.h"

#include <algorithm>
#include <fstream>
#include <optional>
#include <stdexcept>

namespace logger {

namespace {

// dBASE III layout, as the logger writes it.
constexpr std::size_t kHeaderSize = 32;
constexpr std::size_t kDescriptorSize = 32;
constexpr std::size_t kNameLength = 11;
constexpr std::size_t kTypeOffset = 11;
constexpr std::size_t kLengthOffset = 16;
constexpr std::size_t kDecimalsOffset = 17;

// ASCII letters only, as the board folds names: std::tolower would follow the locale's bytes.
std::string lowered(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

std::uint32_t le(const std::string& bytes, std::size_t at, int width) {
    std::uint32_t v = 0;
    for (int i = width - 1; i >= 0; --i) v = v << 8 | static_cast<unsigned char>(bytes[at + i]);
    return v;
}

// Being noreturn, it lets openTable end its catch block without a return value.
[[noreturn]] void fail(const std::filesystem::path& path, const std::string& what) {
    throw std::runtime_error(path.string() + ": " + what);
}

}  // namespace

std::filesystem::path findTableFile(const std::filesystem::path& dir, const std::string& name) {
    std::error_code ec;
    if (std::filesystem::exists(dir / name, ec)) return dir / name;
    // As the board chooses: the first match in name order.
    const std::string wanted = lowered(name);
    std::optional<std::string> first;
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
        const std::string candidate = entry.path().filename().string();
        if (lowered(candidate) == wanted && (!first || candidate < *first)) first = candidate;
    }
    return dir / first.value_or(name);
}

TableTail readTableTail(const std::filesystem::path& path, const std::vector<dbfwrite::FieldSpec>& fields) {
    std::ifstream file(path, std::ios::binary);
    if (!file) fail(path, "cannot be opened for reading");
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());

    const std::size_t headerLength = kHeaderSize + kDescriptorSize * fields.size() + 1;
    if (bytes.size() < headerLength) fail(path, "too short for the logger's table header");
    if (bytes[0] != 0x03) fail(path, "is not a dBASE III table as the logger writes them");

    std::size_t recordLength = 1;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const std::size_t at = kHeaderSize + i * kDescriptorSize;
        std::string name(bytes, at, kNameLength);
        name.resize(std::min(name.find('\0'), name.size()));
        const auto& f = fields[i];
        if (name != f.name || bytes[at + kTypeOffset] != f.type ||
            static_cast<unsigned char>(bytes[at + kLengthOffset]) != f.length ||
            static_cast<unsigned char>(bytes[at + kDecimalsOffset]) != f.decimals)
            fail(path, "has other fields than the logger's (field " + std::to_string(i + 1) +
                           " is '" + name + "'); the logger appends only to tables it made");
        recordLength += f.length;
    }
    if (bytes[headerLength - 1] != 0x0D) fail(path, "has other fields than the logger's");
    if (le(bytes, 8, 2) != headerLength || le(bytes, 10, 2) != recordLength)
        fail(path, "header and record lengths differ from the logger's");

    TableTail tail;
    tail.recordCount = le(bytes, 4, 4);
    const std::uint64_t needed = headerLength + std::uint64_t{tail.recordCount} * recordLength;
    if (bytes.size() < needed)
        fail(path, "holds " + std::to_string(bytes.size()) + " bytes but its header counts " +
                       std::to_string(tail.recordCount) + " records (" + std::to_string(needed) +
                       " bytes); it was cut short, so the logger leaves it alone");
    if (tail.recordCount > 0) {
        const std::size_t last = headerLength + (tail.recordCount - 1) * recordLength;
        std::size_t at = last + 1;
        for (const auto& f : fields) {
            if (f.name == "DATE") tail.lastDate.assign(bytes, at, f.length);
            if (f.name == "TIME") tail.lastTime.assign(bytes, at, f.length);
            at += f.length;
        }
    }
    return tail;
}

}  // namespace logger
