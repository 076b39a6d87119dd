#include "dbf/table_file.h"

#include <algorithm>
#include <cstring>

#include "core/path_text.h"
#include "core/shown_text.h"
#include "dbf/error.h"

namespace dbf {

namespace {

// The format's facts.
constexpr std::uint32_t kPrefixSize = 32;            // version, last update, count, lengths, ...
constexpr std::uint32_t kLevel7PreambleSize = 68;    // prefix + language driver name + reserved
constexpr std::uint32_t kDescriptorSize = 32;        // dBASE III/IV/5, FoxPro
constexpr std::uint32_t kLevel7DescriptorSize = 48;  // dBASE level 7
// Only the low three bits count for the level: 0x8C & 0x07 is 0x04, so a version byte of 0x8C is
// read as level 7.
constexpr std::uint8_t kVersionLevelMask = 0x07;
constexpr std::uint8_t kLevel7 = 0x04;
constexpr std::uint8_t kDBase2 = 0x02;  // a different header layout altogether
constexpr char kTerminator = 0x0D;
// Offsets into the prefix; the numbers there are stored low byte first.
constexpr std::size_t kCountAt = 4;
constexpr std::size_t kHeaderLengthAt = 8;
constexpr std::size_t kRecordLengthAt = 10;
constexpr char kDateType = 'D';
constexpr std::uint32_t kDateLength = 8;

// Put together byte by byte, so the host's byte order and alignment do not matter: 0x61 0x01 gives
// 0x0161, or 353.
std::uint32_t le16(const unsigned char* p) { return p[0] | (std::uint32_t{p[1]} << 8); }
// Each byte is widened to unsigned 32 bits before its shift; as a plain int, a byte of 0x80 or
// more shifted by 24 would not fit.
std::uint32_t le32(const unsigned char* p) {
    return p[0] | (std::uint32_t{p[1]} << 8) | (std::uint32_t{p[2]} << 16) | (std::uint32_t{p[3]} << 24);
}

// A descriptor's name: up to the first NUL, trailing blanks dropped.
std::string nameFrom(const unsigned char* p, std::size_t maxLength) {
    // The bound is needed for a name that fills its whole space without a NUL. "DATE" with two
    // blanks before the NUL counts 6, then shrinks to 4; a name of blanks alone comes out empty,
    // which readHeader rejects.
    std::size_t n = 0;
    while (n < maxLength && p[n] != 0) ++n;
    while (n > 0 && p[n - 1] == ' ') --n;
    return std::string(reinterpret_cast<const char*>(p), n);
}

}  // namespace

TableFile::TableFile(std::filesystem::path path) : path_(std::move(path)) {
    file_ = ReadOnlyFile::open(path_);
    if (file_.problem() == OpenProblem::Missing) throw Error("Table does not exist.\nFile: " + uchet::utf8Of(path_));
    if (!file_.isOpen()) throw Error("Cannot open table file.\nFile: " + uchet::utf8Of(path_) + "\n" + file_.reason());
    fileSize_ = file_.size();
    readHeader();
}

TableFile::TableFile(std::filesystem::path name, std::string_view bytes)
    : path_(std::move(name)), memory_(bytes), inMemory_(true), fileSize_(bytes.size()) {
    readHeader();
}

std::int64_t TableFile::readAt(std::uint64_t offset, char* out, std::size_t n) const {
    if (!inMemory_) return file_.readAt(offset, out, n);
    // Must come before the subtraction below, which is unsigned and would wrap to a huge length
    // for an offset past the end.
    if (offset >= memory_.size()) return 0;
    // Gives a short count at the end, as a file does: with 100 bytes held, asking for 32 at offset
    // 90 yields 10.
    const std::size_t got = std::min<std::uint64_t>(n, memory_.size() - offset);
    std::memcpy(out, memory_.data() + offset, got);
    return static_cast<std::int64_t>(got);
}

void TableFile::corrupt(std::uint64_t offset, const std::string& what) const {
    throw Error("Corrupt table header.\nFile: " + uchet::utf8Of(path_) + "\nByte " + std::to_string(offset) + ": " +
                what);
}

void TableFile::readHeader() {
    if (fileSize_ < kPrefixSize)
        corrupt(0, "the file is " + std::to_string(fileSize_) + " bytes long, shorter than a table header (" +
                       std::to_string(kPrefixSize) + " bytes)");
    unsigned char prefix[kPrefixSize];
    readWhole(0, reinterpret_cast<char*>(prefix), kPrefixSize);

    version_ = prefix[0];
    if (version_ == kDBase2) corrupt(0, "dBASE II tables (version byte 0x02) are not supported");
    const bool level7 = (version_ & kVersionLevelMask) == kLevel7;
    const std::uint32_t preamble = level7 ? kLevel7PreambleSize : kPrefixSize;
    const std::uint32_t descriptorSize = level7 ? kLevel7DescriptorSize : kDescriptorSize;
    const std::uint32_t headerCount = headerRecordCount_ = le32(prefix + kCountAt);
    headerLength_ = le16(prefix + kHeaderLengthAt);
    recordLength_ = le16(prefix + kRecordLengthAt);

    if (headerLength_ < preamble + 1)
        corrupt(kHeaderLengthAt,
                "header length " + std::to_string(headerLength_) + " leaves no room for field descriptors");
    if (headerLength_ > fileSize_)
        corrupt(kHeaderLengthAt, "header length " + std::to_string(headerLength_) + " runs past the end of the " +
                                     std::to_string(fileSize_) + "-byte file");

    header_.resize(headerLength_);
    readWhole(0, header_.data(), headerLength_);
    const auto* header = reinterpret_cast<const unsigned char*>(header_.data());

    // Descriptors follow the preamble up to the terminator; the header may hold more after it
    // (field properties, a FoxPro backlink), which we do not need.
    std::uint32_t at = preamble;
    std::uint32_t offset = 1;  // byte 0 of a record is its deletion flag
    while (true) {
        if (at >= headerLength_)
            corrupt(at, "the field descriptors have no terminator (0x0D) within the header length " +
                            std::to_string(headerLength_));
        if (header[at] == kTerminator) break;
        if (at + descriptorSize > headerLength_)
            corrupt(at, "field descriptor " + std::to_string(fields_.size() + 1) + " runs past the header length " +
                            std::to_string(headerLength_));
        const unsigned char* d = header + at;
        FieldInfo field;
        if (level7) {
            field.name = nameFrom(d, 32);
            field.type = static_cast<char>(d[32]);
            field.length = d[33];
            field.decimals = d[34];
        } else {
            field.name = nameFrom(d, 11);
            field.type = static_cast<char>(d[11]);
            field.length = d[16];
            field.decimals = d[17];
        }
        const std::string label = "field " + std::to_string(fields_.size() + 1);
        if (field.name.empty()) corrupt(at, label + " has no name");
        if (field.length == 0) corrupt(at, label + " '" + uchet::shownText(field.name) + "' has length 0");
        if (field.type == kDateType && field.length != kDateLength)
            corrupt(at, label + " '" + uchet::shownText(field.name) + "' is a date field of length " +
                            std::to_string(field.length) + " (dates take 8 bytes)");
        field.namePrefix = namePrefixOf(field.name);
        field.offset = offset;
        offset += field.length;
        if (offset > recordLength_)
            corrupt(at, label + " '" + uchet::shownText(field.name) + "' runs past the " +
                            std::to_string(recordLength_) + "-byte record (record length at byte " +
                            std::to_string(kRecordLengthAt) + ")");
        fields_.push_back(std::move(field));
        at += descriptorSize;
    }
    if (fields_.empty()) corrupt(at, "the table has no fields");
    if (offset != recordLength_)
        corrupt(kRecordLengthAt, "record length " + std::to_string(recordLength_) + " does not match its fields (" +
                                     std::to_string(offset) + " bytes with the deletion flag)");

    // The size was taken before the header was read; a logger appends a record before it raises
    // the count, so a record appended in between is counted by the header read but not by that
    // size. The size after the header read holds every record the header counts.
    if (!inMemory_) {
        if (const auto now = file_.currentState(); now && now->sameFile(file_.openState()) && now->size > fileSize_)
            fileSize_ = now->size;
    }
    // 64-bit arithmetic: a 32-bit count times a 16-bit length cannot overflow it.
    wholeRecords_ = (fileSize_ - headerLength_) / recordLength_;
    recordCount_ = static_cast<std::uint32_t>(std::min<std::uint64_t>(headerCount, wholeRecords_));
}

std::uint32_t TableFile::countInHeader(const std::string& header) {
    if (header.size() < kCountAt + 4) return 0;
    return le32(reinterpret_cast<const unsigned char*>(header.data()) + kCountAt);
}

std::string TableFile::currentHeaderBytes() const {
    std::string bytes(headerLength_, '\0');
    const std::int64_t got = readAt(0, bytes.data(), bytes.size());
    bytes.resize(got < 0 ? 0 : static_cast<std::size_t>(got));
    return bytes;
}

FileState TableFile::openState() const {
    if (inMemory_) return FileState{0, 0, fileSize_, 0, 0};
    return file_.openState();
}

std::optional<FileState> TableFile::currentState() const {
    if (inMemory_) return openState();
    return file_.currentState();
}

void TableFile::readWhole(std::uint64_t offset, char* out, std::size_t bytes) const {
    const std::int64_t got = readAt(offset, out, bytes);
    if (got < 0) throw Error("Cannot read table file.\nFile: " + uchet::utf8Of(path_));
    if (static_cast<std::uint64_t>(got) != bytes)
        throw Error("Table file ended early; it was cut short while open.\nFile: " + uchet::utf8Of(path_) + "\nByte " +
                    std::to_string(offset) + ": read " + std::to_string(got) + " of " + std::to_string(bytes) +
                    " bytes");
}

void TableFile::readRecords(std::uint32_t first, std::uint32_t count, char* out) const {
    if (count == 0) return;
    const std::uint64_t offset = headerLength_ + std::uint64_t{first} * recordLength_;
    const std::uint64_t bytes = std::uint64_t{count} * recordLength_;
    if (std::uint64_t{first} + count > recordCount_)
        throw Error("Record out of range.\nFile: " + uchet::utf8Of(path_) + "\nRecord: " + std::to_string(first + 1));
    readWhole(offset, out, bytes);
}

}  // namespace dbf
