#include "dbfwrite/dbf_writer.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <fstream>
#include <stdexcept>

#include "core/path_text.h"
#include "dbfwrite/update_file.h"

namespace dbfwrite {

namespace {

constexpr std::size_t kHeaderSize = 32;
constexpr char kTerminator = 0x0D;
constexpr char kEndOfFile = 0x1A;

void putLe16(std::string& out, std::size_t at, std::uint32_t v) {
    out[at] = static_cast<char>(v & 0xFF);
    out[at + 1] = static_cast<char>((v >> 8) & 0xFF);
}
void putLe32(std::string& out, std::size_t at, std::uint32_t v) {
    for (std::size_t i = 0; i < 4; ++i) out[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

std::size_t descriptorSize(Flavour f) { return f == Flavour::dBase7 ? 48 : 32; }
// Level 7 headers carry a 32-byte language driver name and 4 reserved bytes after the header.
std::size_t preambleSize(Flavour f) { return f == Flavour::dBase7 ? kHeaderSize + 36 : kHeaderSize; }

std::uint32_t recordLengthOf(const std::vector<FieldSpec>& fields) {
    std::uint32_t len = 1;
    for (const auto& f : fields) len += f.length;
    return len;
}

std::string encodeHeader(const std::vector<FieldSpec>& fields, std::uint32_t count, Flavour flavour,
                         uchet::CalendarDate lastUpdate) {
    const std::size_t headerLength = preambleSize(flavour) + descriptorSize(flavour) * fields.size() + 1;
    std::string out(headerLength, '\0');
    out[0] = flavour == Flavour::dBase7 ? 0x04 : 0x03;
    out[1] = static_cast<char>(lastUpdate.year - 1900);
    out[2] = static_cast<char>(lastUpdate.month);
    out[3] = static_cast<char>(lastUpdate.day);
    putLe32(out, 4, count);
    putLe16(out, 8, static_cast<std::uint32_t>(headerLength));
    putLe16(out, 10, recordLengthOf(fields));
    std::size_t at = preambleSize(flavour);
    for (const auto& f : fields) {
        if (flavour == Flavour::dBase7) {
            std::copy_n(f.name.begin(), std::min<std::size_t>(f.name.size(), 31),
                        out.begin() + static_cast<std::ptrdiff_t>(at));
            out[at + 32] = f.type;
            out[at + 33] = static_cast<char>(f.length);
            out[at + 34] = static_cast<char>(f.decimals);
        } else {
            std::copy_n(f.name.begin(), std::min<std::size_t>(f.name.size(), 10),
                        out.begin() + static_cast<std::ptrdiff_t>(at));
            out[at + 11] = f.type;
            out[at + 16] = static_cast<char>(f.length);
            out[at + 17] = static_cast<char>(f.decimals);
        }
        at += descriptorSize(flavour);
    }
    out[at] = kTerminator;
    return out;
}

}  // namespace

std::string dateValue(uchet::CalendarDate d) {
    std::string out;
    for (const int part : {d.year / 100, d.year % 100, d.month, d.day}) {
        out.push_back(static_cast<char>('0' + part / 10 % 10));
        out.push_back(static_cast<char>('0' + part % 10));
    }
    return out;
}

std::string decimalValue(double value, int places) {
    char buf[400];  // the largest double has 309 integer digits
    const auto written = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, places);
    if (written.ec != std::errc()) throw std::invalid_argument("decimalValue: too many places");
    return std::string(buf, written.ptr);
}

std::string encodeRecord(const std::vector<FieldSpec>& fields, const Record& record) {
    std::string out(1, record.deleted ? '*' : ' ');
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const auto& f = fields[i];
        std::string value = i < record.values.size() ? record.values[i] : std::string();
        if (value.size() > f.length) value.resize(f.length);
        const std::string pad(f.length - value.size(), ' ');
        const bool rightAligned = f.type == 'N' || f.type == 'F';
        out += rightAligned ? pad + value : value + pad;
    }
    return out;
}

std::string encodeTable(const std::vector<FieldSpec>& fields, const std::vector<Record>& records, Flavour flavour,
                        uchet::CalendarDate lastUpdate) {
    std::string out = encodeHeader(fields, static_cast<std::uint32_t>(records.size()), flavour, lastUpdate);
    for (const auto& r : records) out += encodeRecord(fields, r);
    out.push_back(kEndOfFile);
    return out;
}

void writeFile(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!file) throw std::runtime_error("cannot write " + uchet::utf8Of(path));
}

Appender::Appender(std::filesystem::path path, std::vector<FieldSpec> fields, Flavour flavour)
    : path_(std::move(path)), fields_(std::move(fields)) {
    recordLength_ = recordLengthOf(fields_);
    std::error_code ec;
    if (!std::filesystem::exists(std::filesystem::symlink_status(path_, ec))) {
        writeFile(path_, encodeTable(fields_, {}, flavour));
    }
    const UpdateFile file(path_);
    std::string header(kHeaderSize, '\0');
    file.readAt(0, header.data(), kHeaderSize);
    auto u8 = [&](std::size_t i) { return static_cast<std::uint32_t>(static_cast<unsigned char>(header[i])); };
    count_ = u8(4) | u8(5) << 8 | u8(6) << 16 | u8(7) << 24;
    headerLength_ = u8(8) | u8(9) << 8;
    if ((u8(10) | u8(11) << 8) != recordLength_)
        throw std::runtime_error(uchet::utf8Of(path_) + ": record length differs from the logger's fields");
}

void Appender::append(const Record& record, uchet::CalendarDate today) {
    const UpdateFile file(path_);
    // The record (and a fresh end-of-file mark) first...
    std::string bytes = encodeRecord(fields_, record);
    bytes.push_back(kEndOfFile);
    file.writeAt(std::uint64_t{headerLength_} + std::uint64_t{count_} * recordLength_, bytes);
    // ...then the header: last update and the raised record count.
    ++count_;
    std::string stamp(7, '\0');
    stamp[0] = static_cast<char>(today.year - 1900);
    stamp[1] = static_cast<char>(today.month);
    stamp[2] = static_cast<char>(today.day);
    putLe32(stamp, 3, count_);
    file.writeAt(1, stamp);
}

}  // namespace dbfwrite
