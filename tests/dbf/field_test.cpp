// Typed reads of one field: texts, integers and floats from each field type.
#include <limits>
#include <optional>

#include "core/path_text.h"
#include "dbf_fixture.h"

namespace dbftest {
namespace {

// One row describes a table with a single field V and a single record, and what each of the three
// reads must give for it. The expectations are independent: a value may have a text and a float
// but no integer.
struct ReadCase {
    char type;
    std::uint8_t length;
    std::uint8_t decimals;
    std::string stored;  // as it stands in the record (padded by the writer)
    // What asString gives, which can differ from the stored bytes: "0012" in a numeric field reads
    // "12", and a date comes out as day.month.year.
    std::string text;
    std::optional<std::int32_t> integer;  // nullopt: asInteger fails
    std::optional<double> number;         // nullopt: asFloat fails
};

TEST_F(TableTest, ReadsFieldsAsTextIntegerAndFloat) {
    constexpr auto kIntMin = std::numeric_limits<std::int32_t>::min();
    constexpr auto kIntMax = std::numeric_limits<std::int32_t>::max();
    const ReadCase cases[] = {
        {'C', 8, 0, "abc", "abc", std::nullopt, std::nullopt},
        {'C', 8, 0, "  x", "  x", std::nullopt, std::nullopt},
        {'C', 8, 0, "", "", 0, 0.0},
        {'C', 8, 0, " 42", " 42", 42, 42.0},
        {'N', 6, 0, "0012", "12", 12, 12.0},
        {'N', 6, 0, "", "", 0, 0.0},
        {'N', 6, 0, "-5", "-5", -5, -5.0},
        {'N', 6, 0, "-000", "0", 0, 0.0},
        {'N', 6, 0, "+7", "7", 7, 7.0},
        {'N', 11, 0, "-2147483648", "-2147483648", kIntMin, -2147483648.0},
        {'N', 11, 0, "2147483647", "2147483647", kIntMax, 2147483647.0},
        {'N', 11, 0, "2147483648", "2147483648", std::nullopt, 2147483648.0},
        {'N', 20, 0, "99999999999999999999", "99999999999999999999", std::nullopt, 1e20},
        {'N', 8, 2, "12.50", "12.50", std::nullopt, 12.5},
        {'N', 8, 2, "12.00", "12.00", 12, 12.0},
        {'N', 8, 2, "-.50", "-.50", std::nullopt, -0.5},
        {'F', 20, 10, "0.1", "0.1", std::nullopt, 0.1},
        {'F', 20, 3, "1.5e3", "1.5e3", 1500, 1500.0},
        // Exponent form: a whole number reads as one, a real fraction is still refused.
        {'N', 8, 0, "35E0", "35E0", 35, 35.0},
        {'F', 10, 2, "2900E-2", "2900E-2", 29, 29.0},
        {'N', 8, 0, "-35e+0", "-35e+0", -35, -35.0},
        {'F', 10, 2, "12.30E1", "12.30E1", 123, 123.0},
        {'N', 8, 0, "1E9", "1E9", 1000000000, 1e9},
        {'N', 20, 0, "0.0E999999999", "0.0E999999999", 0, 0.0},
        {'N', 8, 0, "35E-1", "35E-1", std::nullopt, 3.5},
        {'N', 8, 0, "2.5E0", "2.5E0", std::nullopt, 2.5},
        {'N', 8, 0, "1E10", "1E10", std::nullopt, 1e10},
        {'N', 20, 0, "1E-999999999", "1E-999999999", std::nullopt, std::nullopt},
        {'N', 8, 0, "3E", "3E", std::nullopt, std::nullopt},
        {'N', 8, 0, "E3", "E3", std::nullopt, std::nullopt},
        {'N', 8, 2, "0.33", "0.33", std::nullopt, 0.33},
        // A trailing point with no decimals, as other writers leave whole numbers.
        {'N', 4, 0, " 26.", "26.", 26, 26.0},
        {'N', 5, 0, "  52.", "52.", 52, 52.0},
        {'N', 6, 0, "-7.E1", "-7.E1", -70, -70.0},
        {'N', 6, 0, "1..2", "1..2", std::nullopt, std::nullopt},
        {'N', 6, 0, "******", "******", std::nullopt, std::nullopt},
        {'N', 6, 0, "1 2", "1 2", std::nullopt, std::nullopt},
        {'N', 6, 0, "inf", "inf", std::nullopt, std::nullopt},
        {'N', 6, 0, ".", ".", std::nullopt, std::nullopt},
        {'D', 8, 0, "20260315", "15.03.2026", std::nullopt, std::nullopt},
        {'D', 8, 0, "20260230", "", std::nullopt, std::nullopt},
        {'D', 8, 0, "", "", std::nullopt, std::nullopt},
        {'D', 8, 0, "2026-3-1", "", std::nullopt, std::nullopt},
        {'L', 1, 0, "T", "T", std::nullopt, std::nullopt},
        {'L', 1, 0, "n", "F", std::nullopt, std::nullopt},
        {'L', 1, 0, "?", "", std::nullopt, std::nullopt},
        {'M', 10, 0, "0000000012", "0000000012", 12, 12.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(1, c.type) + " '" + c.stored + "'");
        write("v.dbf", dbfwrite::encodeTable({{"V", c.type, c.length, c.decimals}}, {{{c.stored}}}));
        auto& t = table("v.dbf");
        t.open();
        const dbf::Field v = t.fieldByName("V");
        EXPECT_EQ(v.asString(), c.text);
        if (c.integer) {
            EXPECT_EQ(v.asInteger(), *c.integer);
        } else {
            EXPECT_THROW(v.asInteger(), dbf::Error);
        }
        if (c.number) {
            EXPECT_EQ(v.asFloat(), *c.number);
        } else {
            EXPECT_THROW(v.asFloat(), dbf::Error);
        }
    }
}

// A damaged record is named by its number, its file and the day and minute it holds, so that
// whoever reads the message can tell which shift it belongs to.
TEST_F(TableTest, FieldErrorsNameComponentFieldRecordAndFile) {
    const auto path =
        write("t.dbf", dbfwrite::encodeTable(lineFields(),
                                             {lineRecord("20260315", "08:00", "12.5"),
                                              lineRecord("20260315", "08:01", "x"), lineRecord("20260230", "8:2", "x"),
                                              lineRecord("", "", "x"), lineRecord("2026\x1b[2J", "\a", "x")}));
    auto& t = table("t.dbf", "TableUchet1");
    t.open();
    EXPECT_EQ(errorOf([&] { t.fieldByName("WEIGHT"); }), "TableUchet1: Field 'WEIGHT' not found");
    EXPECT_EQ(errorOf([&] { t.fieldByName("KOD").asInteger(); }),
              "TableUchet1: Field 'KOD' holds '12.5', which is not a whole number (record 1 of " + uchet::utf8Of(path) +
                  ", 15.03.2026 08:00)");
    t.next();
    EXPECT_EQ(errorOf([&] { t.fieldByName("KOD").asInteger(); }),
              "TableUchet1: Field 'KOD' holds 'x', which is not a number (record 2 of " + uchet::utf8Of(path) +
                  ", 15.03.2026 08:01)");
    EXPECT_EQ(errorOf([&] { t.fieldByName("KOD").asFloat(); }),
              "TableUchet1: Field 'KOD' holds 'x', which is not a number (record 2 of " + uchet::utf8Of(path) +
                  ", 15.03.2026 08:01)");
    EXPECT_EQ(errorOf([&] { t.fieldByName("DATE").asInteger(); }),
              "TableUchet1: Field 'DATE' is a date field, not a number (record 2 of " + uchet::utf8Of(path) +
                  ", 15.03.2026 08:01)");
    // As the table holds them: an impossible date as its bytes, nothing for blank fields, escapes
    // for bytes a terminal would act on.
    const std::pair<int, std::string> held[] = {{3, ", 20260230 8:2)"}, {4, ")"}, {5, ", 2026\\x1b[2J \\x07)"}};
    for (const auto& [record, place] : held) {
        t.next();
        EXPECT_EQ(errorOf([&] { t.fieldByName("KOD").asInteger(); }),
                  "TableUchet1: Field 'KOD' holds 'x', which is not a number (record " + std::to_string(record) +
                      " of " + uchet::utf8Of(path) + place);
    }
    // A table without a day and minute names the record as before.
    const auto volum = write("v.dbf", dbfwrite::encodeTable({{"KOD", 'N', 4, 0}}, {{{"1x"}}}));
    auto& v = table("v.dbf", "TableVolum");
    v.open();
    EXPECT_EQ(errorOf([&] { v.fieldByName("KOD").asInteger(); }),
              "TableVolum: Field 'KOD' holds '1x', which is not a number (record 1 of " + uchet::utf8Of(volum) + ")");
    t.next();
    EXPECT_EQ(errorOf([&] { t.fieldByName("TIME").asString(); }),
              "TableUchet1: No current record (the table is at its end)");
    t.close();
    EXPECT_EQ(errorOf([&] { t.fieldByName("TIME"); }),
              "TableUchet1: Cannot perform this operation on a closed dataset");
}

}  // namespace
}  // namespace dbftest
