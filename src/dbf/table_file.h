#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dbf/read_only_file.h"

namespace dbf {

// One field as its descriptor states it, with its place in the record.
struct FieldInfo {
    std::string name;
    char type = 'C';
    std::uint32_t offset = 0;  // from the start of the record (byte 0 is the deletion flag)
    std::uint32_t length = 0;
    std::uint32_t decimals = 0;
    std::uint64_t namePrefix = 0;  // namePrefixOf(name): fields are found by name at every read
};

// The first 8 bytes of a name packed into one number (zero-padded), to compare names quickly.
inline std::uint64_t namePrefixOf(std::string_view name) {
    // Built in a register: bytes stored to memory and loaded back as one word would stall.
    std::uint64_t v = 0;
    for (std::size_t i = 0; i < 8 && i < name.size(); ++i)
        v |= std::uint64_t{static_cast<unsigned char>(name[i])} << (8 * i);
    return v;
}

// A dBASE table file opened for reading: its header checked against the file, its field
// descriptors, and bounds-checked reads of whole records. Never writes.
class TableFile {
public:
    // Throws dbf::Error ("Table does not exist.", "Cannot open table file.", "Corrupt table
    // header.") naming the file, and the byte where it helps. Anything but a regular file (a FIFO,
    // a device, a directory) is refused at the open, before a byte is read.
    explicit TableFile(std::filesystem::path path);
    // A table whose bytes are already in memory (they must outlive it), under a file's name for
    // the messages: read exactly as from a file.
    TableFile(std::filesystem::path name, std::string_view bytes);

    const std::filesystem::path& path() const { return path_; }
    std::uint8_t version() const { return version_; }
    const std::vector<FieldInfo>& fields() const { return fields_; }
    std::uint32_t headerLength() const { return headerLength_; }
    std::uint32_t recordLength() const { return recordLength_; }
    // The smaller of the header's count and the whole records the file holds.
    std::uint32_t recordCount() const { return recordCount_; }
    // The count as the header states it.
    std::uint32_t headerRecordCount() const { return headerRecordCount_; }
    // The whole records the file held at the open, whatever the header counts.
    std::uint64_t wholeRecords() const { return wholeRecords_; }

    // The header's bytes as read at the open, and as the file holds them now (fewer bytes if
    // it has become shorter; empty on a read error): a reader that must know the table stayed
    // the same while it read compares them.
    const std::string& headerBytes() const { return header_; }
    std::string currentHeaderBytes() const;
    // The record count stated in header bytes such as these; 0 when they are too short to hold it.
    static std::uint32_t countInHeader(const std::string& header);
    // The file's state at the open and now; a table held in memory never changes.
    FileState openState() const;
    std::optional<FileState> currentState() const;

    // Reads `count` whole records from record `first` on into out (count * recordLength
    // bytes). A short read (the file shrank) throws.
    void readRecords(std::uint32_t first, std::uint32_t count, char* out) const;

private:
    [[noreturn]] void corrupt(std::uint64_t offset, const std::string& what) const;
    void readHeader();
    // Up to n bytes from offset on (fewer at the end of the file); -1 on a read error.
    std::int64_t readAt(std::uint64_t offset, char* out, std::size_t n) const;
    // Exactly n bytes from offset on; throws when the file ends before them (it shrank since
    // the open, as a copy over it in place makes it) or the read fails.
    void readWhole(std::uint64_t offset, char* out, std::size_t n) const;

    std::filesystem::path path_;
    ReadOnlyFile file_;
    std::string_view memory_;  // the bytes, when the table is held in memory
    bool inMemory_ = false;
    std::uint64_t fileSize_ = 0;
    std::uint8_t version_ = 0;
    std::uint32_t headerLength_ = 0;
    std::uint32_t recordLength_ = 0;
    std::uint32_t recordCount_ = 0;
    std::uint32_t headerRecordCount_ = 0;
    std::uint64_t wholeRecords_ = 0;
    std::string header_;
    std::vector<FieldInfo> fields_;
};

// Deletion flag of a record: '*' marks it deleted; an end-of-file mark is no record either.
inline bool isLiveRecord(const char* record) { return record[0] != '*' && record[0] != 0x1A; }

}  // namespace dbf
