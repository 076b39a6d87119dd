#include "history/product_breakdown.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <stdexcept>
#include <string_view>
#include <tuple>

#include "history/report_formats.h"
#include "stats/add_record.h"
#include "stats/general_number_text.h"

namespace history {

namespace {

__extension__ typedef __int128 Wide;  // packs × a 15-digit value, with room

// A value's 15-digit text as digits × 10^exponent: "2.45" -> 245, -2; "1.5E-5" -> 15, -6.
struct Decimal {
    std::int64_t digits = 0;
    int exponent = 0;
};

Decimal decimalOf(double value) {
    const std::string text = pointNumberText(value);
    Decimal d;
    std::string_view rest = text;
    const bool negative = !rest.empty() && rest.front() == '-';
    if (negative) rest.remove_prefix(1);
    bool seenPoint = false;
    std::size_t i = 0;
    for (; i < rest.size() && rest[i] != 'E'; ++i) {
        if (rest[i] == '.') {
            seenPoint = true;
            continue;
        }
        d.digits = d.digits * 10 + (rest[i] - '0');  // at most 15 digits
        if (seenPoint) --d.exponent;
    }
    if (i < rest.size()) {
        std::string_view exponent = rest.substr(i + 1);
        if (!exponent.empty() && exponent.front() == '+') exponent.remove_prefix(1);
        int shift = 0;
        std::from_chars(exponent.data(), exponent.data() + exponent.size(), shift);
        d.exponent += shift;
    }
    if (negative) d.digits = -d.digits;
    return d;
}

[[noreturn]] void tooLarge() { throw std::range_error("a product's packs in the breakdown do not fit 64 bits"); }

// The decimal digits of a magnitude.
std::string digitsOf(Wide magnitude) {
    std::string digits;
    do {
        digits.push_back(static_cast<char>('0' + static_cast<int>(magnitude % 10)));
        magnitude /= 10;
    } while (magnitude != 0);
    return {digits.rbegin(), digits.rend()};
}

std::int64_t checkedAdd(std::int64_t a, std::int64_t b) {
    std::int64_t out;
    if (__builtin_add_overflow(a, b, &out)) tooLarge();
    return out;
}

// The digits of `digits` × `factor`.
std::string timesDigits(const std::string& digits, Wide factor) {
    std::string out(digits.size(), '0');
    Wide carry = 0;
    for (std::size_t i = digits.size(); i-- > 0;) {
        const Wide v = Wide{digits[i] - '0'} * factor + carry;
        out[i] = static_cast<char>('0' + static_cast<int>(v % 10));
        carry = v / 10;
    }
    return carry == 0 ? out : digitsOf(carry) + out;
}

// Which rows of a line fall together: one product at one tariff from one row of Tarif.DBF.
struct RowKey {
    std::int32_t kod;
    std::optional<std::string> tarifStart;
    std::uint64_t tarifBits;
    bool operator==(const RowKey&) const = default;
};

}  // namespace

Hundredths exactProductHundredths(std::int64_t count, double value, int divisor) {
    if (!std::isfinite(value)) throw std::range_error("a volume or a tariff that is no number: " + valueText(value));
    int dropped = 0;  // digits of the product past the hundredths, cut
    for (int rest = divisor; rest > 1; rest /= 10) ++dropped;
    const bool negative = (count < 0) != (value < 0);
    const Wide magnitude = count < 0 ? -Wide{count} : Wide{count};
    std::string digits;
    if (std::fabs(value) < 1e15) {
        // The value its 15-digit text reads, as the board would show it: 2.45 is 2.45.
        const Decimal d = decimalOf(value);
        const int exponent = d.exponent + 2 - dropped;  // into hundredths
        // Below 2^63 × 10^15: room to spare in 128 bits.
        digits = digitsOf(magnitude * (d.digits < 0 ? -Wide{d.digits} : Wide{d.digits}));
        if (exponent > 0) digits.append(static_cast<std::size_t>(exponent), '0');
        dropped = exponent < 0 ? -exponent : 0;
    } else {
        // From 1E15 on the text keeps fewer digits than the value has: the double's exact
        // value, a whole number, as the statement's other figures of that size are.
        digits = timesDigits(cutHundredths(std::fabs(value)).digits(), magnitude);
    }
    const auto cut = static_cast<std::size_t>(dropped);
    digits = cut >= digits.size() ? "0" : digits.substr(0, digits.size() - cut);
    return Hundredths::fromDigits(negative, digits);
}

std::string tarifStartText(const ProductRow& row) {
    switch (row.source) {
        case TarifSource::Dated: return uchet::boardFormats().dateText(row.tarifStart);
        case TarifSource::Always: return "без даты";
        case TarifSource::None: break;
    }
    return "нет тарифа";
}

std::string valueText(double value) { return stats::generalNumberText(value); }

std::string productName(std::int32_t kod, const ProductNames& names) {
    if (kod == stats::kNoMinuteKod) return "смена продукта";
    const auto it = names.find(kod);
    return it == names.end() ? std::string() : it->second;
}

ProductBreakdown breakDownProducts(const std::vector<ShiftFigures>& days, const ProductNames& names) {
    struct Group {
        RowKey key;
        const ProductPacks* first;  // the values every record of the group was added with
        std::int64_t firstDay;
        std::int64_t packs = 0;
    };
    std::vector<Group> groups;
    for (const ShiftFigures& day : days) {
        for (const ProductPacks& p : day.products) {
            const RowKey key{p.kod, p.tarifStart, std::bit_cast<std::uint64_t>(p.tarif)};
            auto it = std::find_if(groups.begin(), groups.end(), [&](const Group& g) { return g.key == key; });
            if (it == groups.end()) {
                groups.push_back({key, &p, day.date.dayNumber()});
                it = groups.end() - 1;
            }
            it->packs = checkedAdd(it->packs, p.Packs);
        }
    }
    std::stable_sort(groups.begin(), groups.end(), [](const Group& a, const Group& b) {
        return std::tie(a.key.kod, a.firstDay) < std::tie(b.key.kod, b.firstDay);
    });
    ProductBreakdown breakdown;
    for (const Group& g : groups) {
        ProductRow row;
        row.kod = g.key.kod;
        row.name = productName(g.key.kod, names);
        row.volum = g.first->volum;
        row.tarif = g.first->tarif;
        if (g.first->tarifStart) {
            const auto start = uchet::boardFormats().readDate(*g.first->tarifStart);
            row.source = start ? TarifSource::Dated : TarifSource::Always;
            if (start) row.tarifStart = *start;
        }
        row.Packs = g.packs;
        // The board adds no decalitres for a product without a volume.
        row.decalitreHundredths = row.volum ? exactProductHundredths(g.packs, *row.volum, 10) : Hundredths();
        row.payableHundredths = exactProductHundredths(g.packs, row.tarif);
        breakdown.sum.Packs = checkedAdd(breakdown.sum.Packs, row.Packs);
        breakdown.sum.decalitreHundredths += row.decalitreHundredths;
        breakdown.sum.payableHundredths += row.payableHundredths;
        breakdown.rows.push_back(std::move(row));
    }
    return breakdown;
}

}  // namespace history
