#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/calendar.h"
#include "history/hundredths.h"
#include "history/product_names.h"
#include "history/shift_adder.h"

namespace history {

// Where a breakdown row's tariff came from.
enum class TarifSource : std::uint8_t {
    Dated,   // a row of Tarif.DBF with a start date
    Always,  // a row with a blank BEGDAT, in force on every day
    None,    // no row had started: the records' sum payable is 0
};

// One product of one line at one tariff over the period: the packs of those records, their
// decalitres (packs × volume / 10) and sum payable (packs × tariff), both worked out in exact
// decimals from the volume's and the tariff's 15-digit texts and cut after two decimals once,
// for the row as a whole. A tariff change inside the period gives the product two rows.
struct ProductRow {
    std::int32_t kod = 0;
    std::string name;             // «смена продукта» for code 1, else Volum.dbf's NAME or ""
    std::optional<double> volum;  // litres per pack; none when Volum.dbf has no row for the code
    double tarif = 0;
    TarifSource source = TarifSource::None;
    uchet::CalendarDate tarifStart;  // for TarifSource::Dated
    std::int64_t Packs = 0;
    Hundredths decalitreHundredths;
    Hundredths payableHundredths;
};

// The packs, decalitres and sum payable of a set of rows, or of a line.
struct ProductSums {
    std::int64_t Packs = 0;
    Hundredths decalitreHundredths;
    Hundredths payableHundredths;
};

// One line's breakdown. Sum holds the rows' sums; the line's totals are the sums of the days'
// shown values, each day's sum cut on its own, so the two can part by up to a kopeck (or a
// hundredth of a decalitre) per day and per row: the difference is the line's totals less sum.
struct ProductBreakdown {
    std::vector<ProductRow> rows;  // by code, then by the first day each tariff applied
    ProductSums sum;
};

// The rows of one line's days: each day's products at the tariffs of that day. Throws
// std::range_error when a row's packs do not fit 64 bits.
ProductBreakdown breakDownProducts(const std::vector<ShiftFigures>& days, const ProductNames& names);

// The name a statement gives a product: code 1 is the changeover, whatever Volum.dbf says.
std::string productName(std::int32_t kod, const ProductNames& names);

// `count` × `value` cut after two decimals, in hundredths, worked out exactly from the value's
// 15-digit general text (2.45 is 2.45, not the double nearest it) however large; `divisor` a
// power of ten (10 for litres into decalitres). Throws std::range_error for an infinite or NaN
// value.
Hundredths exactProductHundredths(std::int64_t count, double value, int divisor = 1);

}  // namespace history
