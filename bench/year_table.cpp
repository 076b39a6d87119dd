#include "year_table.h"

#include <string>
#include <vector>

#include "core/calendar.h"
#include "core/formats.h"
#include "dbf_writer.h"

namespace bench {

void writeYearTable(const std::filesystem::path& file, int year, int seed, std::int32_t firstCode,
                    const std::function<std::uint32_t(std::uint32_t record)>& packs) {
    constexpr int kMinutesPerDay = 24 * 60;
    const std::vector<dbfwrite::FieldSpec> fields = {{"DATE", 'D', 8, 0},
                                                     {"TIME", 'C', 5, 0},
                                                     {"KOD", 'N', 6, 0},
                                                     {"COUNT", 'N', 6, 0}};
    std::string bytes = dbfwrite::encodeTable(fields, {});
    bytes.pop_back();  // the end-of-file mark goes after the records
    std::uint32_t count = 0;
    for (uchet::CalendarDate day{year, 1, 1}; day.year == year; day = day.addDays(1)) {
        const std::string date = dbfwrite::dateValue(day);
        for (int minute = 0; minute < kMinutesPerDay; ++minute, ++count) {
            const int hour = minute / 60, m = minute % 60;
            const std::string time = {static_cast<char>('0' + hour / 10), static_cast<char>('0' + hour % 10), ':',
                                      static_cast<char>('0' + m / 10), static_cast<char>('0' + m % 10)};
            const int hourOfYear = static_cast<int>(count / 60);
            const std::string kod = std::to_string(firstCode + (hourOfYear * 7 + seed) % 10 * 100);
            bytes += dbfwrite::encodeRecord(fields, {{date, time, kod, std::to_string(packs(count))}});
        }
    }
    bytes.push_back(0x1A);
    for (int i = 0; i < 4; ++i) bytes[4 + i] = static_cast<char>((count >> (8 * i)) & 0xFF);
    dbfwrite::writeFile(file, bytes);
}

refdata::ReferenceLists yearLists(int year, std::int32_t firstCode) {
    refdata::ReferenceLists lists;
    for (int i = 0; i < 10; ++i) {
        const std::int32_t kod = firstCode + i * 100;
        lists.volums.append({kod, 0.5 + (i % 4) * 0.5});
        lists.tarifs.append({"", kod, 1.25 + i % 3});
        lists.tarifs.append({uchet::boardFormats().dateText({year, 1 + i % 12, 1}), kod, 2.5 + i % 5});
    }
    return lists;
}

void writeReferenceTables(const std::filesystem::path& directory, const refdata::ReferenceLists& lists) {
    std::vector<dbfwrite::Record> volums, tarifs;
    for (const auto& v : lists.volums.rows())
        volums.push_back({{std::to_string(v.Kod), dbfwrite::decimalValue(v.Volum, 3)}});
    for (const auto& t : lists.tarifs.rows()) {
        const auto start = uchet::boardFormats().readDate(t.BegDat);
        tarifs.push_back(
            {{start ? dbfwrite::dateValue(*start) : "", std::to_string(t.Kod), dbfwrite::decimalValue(t.Tarif, 4)}});
    }
    dbfwrite::writeFile(directory / "Volum.dbf",
                        dbfwrite::encodeTable({{"KOD", 'N', 6, 0}, {"VOLUM", 'N', 10, 3}}, volums));
    dbfwrite::writeFile(directory / "Tarif.DBF",
                        dbfwrite::encodeTable({{"BEGDAT", 'D', 8, 0}, {"KOD", 'N', 6, 0}, {"TARIF", 'N', 12, 4}},
                                              tarifs));
}

}  // namespace bench
