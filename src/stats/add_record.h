#pragma once

#include <cstdint>
#include <optional>

#include "core/calendar.h"
#include "core/clock.h"
#include "refdata/reference_lists.h"
#include "stats/bottling_lines.h"
#include "stats/line_totals.h"

namespace stats {

// What the figures take from one selected minute record.
struct MinuteRecord {
    std::int32_t count = 0;  // a blank COUNT reads as 0
    std::int32_t Kod = 0;
    uchet::CalendarDate date;
};

// The product code that is neither a working nor an idle minute.
inline constexpr std::int32_t kNoMinuteKod = 1;

// What the figures take from the reference lists for one record's product.
struct ProductValues {
    std::optional<double> Volum;  // none when the product has no row in Volum.dbf
    double Tarif = 0;             // the tariff in force today; 0 when none applies
};

// FindVolum, then FindTarif (which reads today from the clock).
ProductValues lookUpProduct(const refdata::ReferenceLists& lists, std::int32_t kod, uchet::Clock& clock);

// Adds one selected record to its line's totals. Each float sum is formed in extended
// precision, left to right, and stored back as a double, exactly once per record; the tariff
// is looked up anew for every record (today is read from the clock for it).
void AddRecord(LineTotals& totals, const MinuteRecord& record, const LineSpec& line,
               const refdata::ReferenceLists& lists, uchet::Clock& clock);
// The same with the product's values already looked up (a caller adding many records of one
// product and day looks them up once).
void AddRecord(LineTotals& totals, const MinuteRecord& record, const LineSpec& line, const ProductValues& product);

}  // namespace stats
