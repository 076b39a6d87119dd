// The history's own reading of COUNT and KOD (plain digits at once, their values kept by their
// bytes) gives the table layer's value or refusal for every text, field width and record.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "dbf/field_value.h"
#include "history/integer_reader.h"
#include "number_texts.h"

namespace {

constexpr std::uint64_t kSeed = 20261225;
constexpr int kRecords = 300000;

std::string problemOf(const dbf::NumberResult& result) { return result.problem ? result.problem : ""; }

// Texts drawn again and again from a small pool, so the kept values are hit as the logger's
// repeating counts hit them, each time in a record whose bytes after the field are different:
// a value kept under bytes that are not the field's would come back for the wrong text.
TEST(IntegerReaderTest, GivesTheTableLayersValueOrRefusalForEveryText) {
    numref::FieldTextGenerator texts(kSeed);
    std::vector<std::string> pool;
    for (int i = 0; i < 4000; ++i) pool.push_back(texts.next());
    std::mt19937_64 random(kSeed);

    // One reader per field shape, kept for the whole run as a scan keeps it.
    struct Shape {
        dbf::FieldInfo field;
        history::IntegerReader reader;
        explicit Shape(dbf::FieldInfo f) : field(std::move(f)), reader(field) {}
    };
    std::map<std::pair<std::size_t, char>, std::unique_ptr<Shape>> shapes;
    constexpr std::array<char, 5> kTypes{'N', 'N', 'F', 'C', 'D'};
    std::array<char, 1 + numref::FieldTextGenerator::kMaxWidth + 8 + 16> record{};

    int failures = 0;
    for (int i = 0; i < kRecords && failures < 20; ++i) {
        const bool fresh = random() % 4 == 0;
        const std::string bytes = fresh ? texts.next() : pool[random() % pool.size()];
        const char type = kTypes[random() % kTypes.size()];
        auto& shape = shapes[{bytes.size(), type}];
        if (!shape) {
            dbf::FieldInfo field;
            field.name = "COUNT";
            field.type = type;
            field.offset = 1 + static_cast<std::uint32_t>(random() % 16);
            field.length = static_cast<std::uint32_t>(bytes.size());
            shape = std::make_unique<Shape>(field);
        }
        for (auto& b : record) b = static_cast<char>(random());
        std::memcpy(record.data() + shape->field.offset, bytes.data(), bytes.size());

        std::int32_t fromHistory = -1, fromTable = -2;
        const auto history = shape->reader.read(record.data(), fromHistory);
        const auto table = dbf::fieldInteger(shape->field, bytes, fromTable);
        if (history.ok != table.ok || problemOf(history) != problemOf(table) || history.showsText != table.showsText ||
            (table.ok && fromHistory != fromTable)) {
            ADD_FAILURE() << numref::visible(bytes) << " (" << type << ", width " << bytes.size() << "): the history "
                          << (history.ok ? std::to_string(fromHistory) : "refused '" + problemOf(history) + "'")
                          << ", the table layer "
                          << (table.ok ? std::to_string(fromTable) : "refused '" + problemOf(table) + "'");
            ++failures;
        }
    }
}

}  // namespace
