// libFuzzer target over the table layer: the input is a table file. Every way the board reads a
// table is exercised; any error must be a dbf::Error, and the walks must agree with each other.
//
// The input is written and opened through a table component once, as the board does (alias,
// letter case, the descriptor's checks); every other walk reads the same bytes from memory. The
// typed reads are first tried by the non-throwing readers, so a table full of bad numbers costs
// one exception per input, not one per field.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/data_alias.h"
#include "dbf/error.h"
#include "dbf/field_value.h"
#include "dbf/open_table.h"
#include "dbf/session.h"
#include "dbf/table.h"
#include "dbf/table_file.h"
#include "work_directory.h"

namespace {

void check(bool ok) {
    if (!ok) __builtin_trap();
}

bool sameNumber(double a, double b) { return a == b || (a != a && b != b); }

// The date keys (yyyymmdd) of a range's walk from memory, in walk order: real dates only.
std::vector<std::int32_t> dateKeys(dbf::OpenTable& table, std::size_t dateField) {
    std::vector<std::int32_t> out;
    for (; !table.eof(); table.next()) {
        const auto key = dbf::storedDateKey(table.fieldBytes(dateField));
        check(key.has_value());
        out.push_back(*key);
    }
    return out;
}

struct RecordOrderWalk {
    std::size_t records = 0;
    std::size_t dated = 0;  // records whose first D field holds a real date
};

// Records whose every field the component reads and compares with the memory; after them the
// walk goes on in step, the memory's fields read by the non-throwing readers only. Every record
// goes through the same readers, so the first few show whether the two sides agree, and the rest
// cost no allocation.
constexpr std::size_t kComparedRecords = 8;

// The walk in record order through the table component (from the file), in step with the walk
// from memory. A typed read that the non-throwing reader refused throws in the component; one
// such read of each kind is made per input, so that the component's messages stay covered.
RecordOrderWalk walkInRecordOrder(dbf::Table& table, dbf::OpenTable& memory, std::optional<std::size_t> dateField) {
    const auto& fields = memory.file().fields();
    // A name given twice finds its first field.
    std::vector<std::size_t> found(fields.size());
    for (std::size_t i = 0; i < fields.size(); ++i)
        for (found[i] = 0; fields[found[i]].name != fields[i].name;) ++found[i];
    std::vector<dbf::Field> byName;
    for (const auto& field : fields) byName.push_back(table.fieldByName(field.name));

    const auto expectFailure = [](const dbf::Field& field, auto read) {
        try {
            (void)(field.*read)();
            check(false);
        } catch (const dbf::Error& e) {
            check(std::string_view(e.what()).starts_with("TableFuzz: Field '"));
        }
    };
    RecordOrderWalk walk;
    bool integerFailureTried = false, floatFailureTried = false;
    for (table.first(), memory.first(); !table.eof(); table.next(), memory.next(), ++walk.records) {
        check(!memory.eof());
        const bool compared = walk.records < kComparedRecords;
        for (std::size_t i = 0; i < fields.size(); ++i) {
            const std::size_t f = found[i];
            const std::string_view bytes = memory.fieldBytes(f);
            if (compared) {
                const std::string text = byName[i].asString();
                check(text.size() <= 255 && text == memory.text(f));
            }
            std::int32_t integer = 0;
            if (dbf::fieldInteger(fields[f], bytes, integer).ok) {
                if (compared) check(byName[i].asInteger() == integer);
            } else if (!integerFailureTried) {
                integerFailureTried = true;
                expectFailure(byName[i], &dbf::Field::asInteger);
            }
            double number = 0;
            if (dbf::fieldFloat(fields[f], bytes, number).ok) {
                if (compared) check(sameNumber(byName[i].asFloat(), number));
            } else if (!floatFailureTried) {
                floatFailureTried = true;
                expectFailure(byName[i], &dbf::Field::asFloat);
            }
        }
        if (dateField) walk.dated += dbf::storedDateKey(memory.fieldBytes(*dateField)).has_value();
    }
    check(memory.eof());
    return walk;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    // Judged from memory first: a header the layer refuses needs no file. (The file and the
    // memory are read by one reader, so they judge alike.)
    static fuzzwork::ScratchFile scratch(fuzzwork::workDirectory() / "f.dbf");
    const std::filesystem::path& path = scratch.path();
    std::optional<dbf::TableFile> header;
    try {
        header.emplace(path, bytes);
    } catch (const dbf::Error& e) {
        check(std::string_view(e.what()).find(path.string()) != std::string_view::npos);
        return 0;
    }

    scratch.write(bytes);
    dbf::Session session(std::vector<std::filesystem::path>{});
    session.setAliasDirectory(uchet::kDataAlias, fuzzwork::workDirectory());
    dbf::Table table("TableFuzz", session);
    table.setDatabaseName(uchet::kDataAlias);
    // Found by its own name, or without regard to case, as the input's size falls.
    table.setTableName(size % 2 ? "F.DBF" : "f.dbf");
    // The alias is resolved once, as a pass does, for both of the component's opens.
    table.useDirectory(table.resolveDirectory());
    table.open();  // the same bytes as the header above: sound

    try {
        dbf::OpenTable inRecordOrder("TableFuzz", std::move(*header));
        const auto& fields = inRecordOrder.file().fields();
        std::optional<std::size_t> dateField;
        for (std::size_t i = 0; i < fields.size() && !dateField; ++i)
            if (fields[i].type == 'D') dateField = i;
        const RecordOrderWalk walk = walkInRecordOrder(table, inRecordOrder, dateField);
        table.close();
        if (!dateField) return 0;

        // A range over every possible date holds exactly the dated records, latest first, records
        // of one date in file order; an open range the same.
        dbf::OpenTable everyDay("TableFuzz", dbf::TableFile(path, bytes), dbf::DateRange{*dateField, 99991231, 10101});
        const auto everyDate = dateKeys(everyDay, *dateField);
        check(everyDate.size() == walk.dated);
        check(std::is_sorted(everyDate.rbegin(), everyDate.rend()));
        dbf::OpenTable unbounded("TableFuzz", dbf::TableFile(path, bytes),
                                 dbf::DateRange{*dateField, std::nullopt, std::nullopt});
        check(dateKeys(unbounded, *dateField) == everyDate);

        // The range of the latest day, through the component from the file: its records and only
        // them. (A name given twice finds an earlier field, which is no date: refused.)
        if (!everyDate.empty()) {
            everyDay.first();
            const std::string day = everyDay.text(*dateField);
            const std::string& name = fields[*dateField].name;
            table.openDateRange(name, day, day);
            std::size_t n = 0;
            for (; !table.eof(); table.next(), ++n) check(table.fieldByName(name).asString() == day);
            table.close();
            check(n == static_cast<std::size_t>(std::count(everyDate.begin(), everyDate.end(), everyDate.front())));
        }
    } catch (const dbf::Error&) {
        // A table cut short, or changed, while open: the only error left once the header is sound.
    }
    return 0;
}
