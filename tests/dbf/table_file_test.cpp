// Reading the file itself: header flavours, record counts of files being written, broken files.
#include <fstream>

#include "core/path_text.h"
#include "dbf_fixture.h"

namespace dbftest {
namespace {

using dbfwrite::encodeTable;
using dbfwrite::Flavour;

std::string twoMinutes(Flavour flavour = Flavour::dBase3) {
    return encodeTable(lineFields(),
                       {lineRecord("20260315", "08:00", "3", "12"), lineRecord("20260315", "08:01", "4", "")}, flavour);
}

// Overwrites two bytes in place, low byte first, so at + 1 must lie inside the string. 161 is
// stored as A1 00; bits above the sixteenth are lost.
void putLe16(std::string& bytes, std::size_t at, unsigned v) {
    bytes[at] = static_cast<char>(v & 0xFF);
    bytes[at + 1] = static_cast<char>(v >> 8);
}
void putLe32(std::string& bytes, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}
// The casts to unsigned char matter: where char is signed, a byte such as 0xA1 would otherwise
// turn negative and spoil the sum.
unsigned le16(const std::string& bytes, std::size_t at) {
    return static_cast<unsigned char>(bytes[at]) | static_cast<unsigned char>(bytes[at + 1]) << 8;
}

// FoxPro puts a 263-byte backlink after the terminator, inside the header length.
std::string withBacklink(std::string bytes) {
    // The insertion moves the records 263 bytes down, so the header length must grow by the same
    // amount, here from 161 to 424. Otherwise the reader would take the zero bytes for records.
    const unsigned headerLength = le16(bytes, 8);
    bytes.insert(headerLength, 263, '\0');
    putLe16(bytes, 8, headerLength + 263);
    bytes[0] = 0x30;
    return bytes;
}

// Changes only the version byte and leaves the layout alone, so the memo cases below hold the same
// fields and records as their base table.
std::string withVersion(std::string bytes, unsigned char version) {
    bytes[0] = static_cast<char>(version);
    return bytes;
}

TEST_F(TableTest, ReadsEveryHeaderFlavour) {
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"dBASE III", twoMinutes()},
        {"dBASE III with memo", withVersion(twoMinutes(), 0x83)},
        {"dBASE IV with memo", withVersion(twoMinutes(), 0x8B)},
        {"FoxPro with memo", withVersion(twoMinutes(), 0xF5)},
        {"Visual FoxPro with backlink", withBacklink(twoMinutes())},
        {"level 7", twoMinutes(Flavour::dBase7)},
        {"level 7 with memo", withVersion(twoMinutes(Flavour::dBase7), 0x8C)},
    };
    // Each flavour carries the same two records, so one set of expectations serves them all.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        write("t.dbf", c.bytes);
        auto& t = table("t.dbf");
        t.open();
        EXPECT_EQ(walk(t, "TIME"), (std::vector<std::string>{"08:00", "08:01"}));
        // The walk has gone through the records, so the table must return to the first one before
        // its fields are checked.
        t.first();
        EXPECT_EQ(t.fieldByName("DATE").asString(), "15.03.2026");
        EXPECT_EQ(t.fieldByName("KOD").asInteger(), 3);
        EXPECT_EQ(t.fieldByName("count").asString(), "12");
        t.next();
        // The second record's COUNT is blank: as text it is empty and as an integer it reads 0,
        // without an error.
        EXPECT_EQ(t.fieldByName("COUNT").asString(), "");
        EXPECT_EQ(t.fieldByName("COUNT").asInteger(), 0);
    }
}

TEST_F(TableTest, Level7KeepsLongFieldNames) {
    // The two names share their first 21 characters, so a reader that cut names to the 10
    // characters of older headers could not tell them apart. The values 0.5 and 1.5 are exact in
    // binary, which allows comparing them with EXPECT_EQ.
    write("t.dbf", encodeTable({{"PRODUCT_VOLUME_LITRES", 'N', 8, 3}, {"PRODUCT_VOLUME_LITRES_2", 'N', 8, 3}},
                               {{{"0.500", "1.5"}}}, Flavour::dBase7));
    auto& t = table("t.dbf");
    t.open();
    EXPECT_EQ(t.fieldByName("PRODUCT_VOLUME_LITRES").asFloat(), 0.5);
    EXPECT_EQ(t.fieldByName("product_volume_litres_2").asFloat(), 1.5);
    EXPECT_EQ(t.fieldByName("PRODUCT_VOLUME_LITRES_2").name(), "PRODUCT_VOLUME_LITRES_2");
}

TEST_F(TableTest, SkipsDeletedRecordsInRecordOrder) {
    write("t.dbf",
          encodeTable(lineFields(), {lineRecord("20260315", "08:00", "3", "1", true), lineRecord("20260315", "08:01"),
                                     lineRecord("20260315", "08:02", "3", "1", true), lineRecord("20260315", "08:03"),
                                     lineRecord("20260315", "08:04", "3", "1", true)}));
    auto& t = table("t.dbf");
    t.open();
    EXPECT_EQ(walk(t, "TIME"), (std::vector<std::string>{"08:01", "08:03"}));

    write("all.dbf", encodeTable(lineFields(), {lineRecord("20260315", "08:00", "3", "1", true)}));
    auto& empty = table("all.dbf");
    empty.open();
    EXPECT_TRUE(empty.eof());
}

// The logger appends the record first and raises the header's count after it; we may read
// in between, or while a record is half written.
TEST_F(TableTest, CountsOnlyWholeRecordsTheHeaderAdmits) {
    const auto three = [] {
        std::string b = encodeTable(lineFields(), {lineRecord("20260315", "08:00"), lineRecord("20260315", "08:01"),
                                                   lineRecord("20260315", "08:02")});
        b.pop_back();  // the end-of-file mark
        return b;
    };
    const std::string record = dbfwrite::encodeRecord(lineFields(), lineRecord("20260315", "08:03"));
    const struct {
        const char* what;
        std::string bytes;
        std::size_t walked;
    } cases[] = {
        {"header count 3, end mark", three() + "\x1A", 3},
        {"half a fourth record, header still 3", three() + record.substr(0, 9), 3},
        {"half a fourth record, header already 4",
         [&] {
             auto b = three() + record.substr(0, 9);
             putLe32(b, 4, 4);
             return b;
         }(),
         3},
        {"a fourth whole record, header still 3", three() + record, 3},
        {"a fourth whole record, header 4",
         [&] {
             auto b = three() + record;
             putLe32(b, 4, 4);
             return b;
         }(),
         4},
        {"header count 0xFFFFFFFF",
         [&] {
             auto b = three();
             putLe32(b, 4, 0xFFFFFFFFu);
             return b;
         }(),
         3},
        {"header count 0, records present",
         [&] {
             auto b = three();
             putLe32(b, 4, 0);
             return b;
         }(),
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        write("t.dbf", c.bytes);
        auto& t = table("t.dbf");
        t.open();
        EXPECT_EQ(walk(t, "TIME").size(), c.walked);
    }
}

TEST_F(TableTest, RefusesBrokenHeadersNamingFileAndByte) {
    const std::string good = twoMinutes();
    const unsigned headerLength = le16(good, 8);
    const auto patched16 = [&](std::size_t at, unsigned v) {
        auto b = good;
        putLe16(b, at, v);
        return b;
    };
    const auto patched8 = [&](std::size_t at, char v) {
        auto b = good;
        b[at] = v;
        return b;
    };
    const struct {
        const char* what;
        std::string bytes;
        std::string message;  // after "Corrupt table header.\nFile: <path>\n"
    } cases[] = {
        {"empty file", "", "Byte 0: the file is 0 bytes long, shorter than a table header (32 bytes)"},
        {"cut inside the prefix", good.substr(0, 31), "Byte 0: the file is 31 bytes long"},
        {"cut inside the descriptors", good.substr(0, 70),
         "Byte 8: header length 161 runs past the end of the 70-byte file"},
        {"header length too small", patched16(8, 20), "Byte 8: header length 20 leaves no room for field descriptors"},
        {"no terminator", patched16(8, headerLength - 1), "Byte 160: the field descriptors have no terminator (0x0D)"},
        {"descriptor cut by header length", patched16(8, headerLength - 17),
         "Byte 128: field descriptor 4 runs past the header length 144"},
        {"record length too short", patched16(10, 10), "Byte 64: field 2 'TIME' runs past the 10-byte record"},
        {"record length too long", patched16(10, 40), "Byte 10: record length 40 does not match its fields (25 bytes"},
        {"field of length 0", patched8(32 + 32 + 16, 0), "Byte 64: field 2 'TIME' has length 0"},
        {"date field of length 7", patched8(32 + 16, 7), "Byte 32: field 1 'DATE' is a date field of length 7"},
        {"nameless field", patched8(32 + 32, 0), "Byte 64: field 2 has no name"},
        {"no fields",
         [&] {
             auto b = good;
             b[32] = 0x0D;
             return b;
         }(),
         "Byte 32: the table has no fields"},
        {"dBASE II", patched8(0, 0x02), "Byte 0: dBASE II tables (version byte 0x02) are not supported"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto path = write("t.dbf", c.bytes);
        auto& t = table("t.dbf");
        const std::string expected = "Corrupt table header.\nFile: " + uchet::utf8Of(path) + "\n" + c.message;
        EXPECT_EQ(errorOf([&] { t.open(); }).substr(0, expected.size()), expected);
        EXPECT_FALSE(t.isActive());
        // A date range reads the same header.
        EXPECT_EQ(errorOf([&] { t.openDateRange("DATE", "", ""); }).substr(0, expected.size()), expected);
    }
}

TEST_F(TableTest, FailsWhenTheFileShrinksWhileOpen) {
    std::vector<dbfwrite::Record> records;
    for (int i = 0; i < 5000; ++i) records.push_back(lineRecord("20260315", std::to_string(i % 100)));
    const auto path = write("t.dbf", encodeTable(lineFields(), records));
    auto& t = table("t.dbf");
    t.open();
    t.next();
    std::filesystem::resize_file(path, 400);
    const std::string message = errorOf([&] { walk(t, "TIME"); });
    EXPECT_EQ(message.rfind("Table file ended early; it was cut short while open.\nFile: " + uchet::utf8Of(path) +
                                "\nByte ",
                            0),
              0u)
        << message;

    // A range's walk reads its records after the scan and meets the same end.
    std::filesystem::resize_file(path, 0);
    write("t.dbf", encodeTable(lineFields(), records));
    auto& ranged = table("t.dbf");
    ranged.openDateRange("DATE", "15.03.2026", "15.03.2026");
    std::filesystem::resize_file(path, 1000);
    EXPECT_NE(errorOf([&] { walk(ranged, "TIME"); }).find("Table file ended early"), std::string::npos);
}

TEST_F(TableTest, MissingAndUnreadableFiles) {
    auto& t = table("41272026.dbf");
    const std::string missing = "Table does not exist.\nFile: " + uchet::utf8Of(dir_ / "41272026.dbf");
    EXPECT_EQ(errorOf([&] { t.open(); }), missing);
    EXPECT_EQ(errorOf([&] { t.openDateRange("DATE", "15.03.2026", "14.03.2026"); }), missing);

    std::filesystem::create_directory(dir_ / "dir.dbf");
    auto& d = table("dir.dbf");
    EXPECT_EQ(errorOf([&] { d.open(); }), "Cannot open table file.\nFile: " + uchet::utf8Of(dir_ / "dir.dbf") +
                                              "\nIt is not a regular file (it is a directory).");
}

}  // namespace
}  // namespace dbftest
