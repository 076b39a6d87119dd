#include "stats/add_record.h"

#include "stats/extended.h"
#include "stats/wrapping_int32.h"

namespace stats {

ProductValues lookUpProduct(const refdata::ReferenceLists& lists, std::int32_t kod, uchet::Clock& clock) {
    ProductValues values;
    values.Volum = refdata::FindVolum(lists, kod);
    values.Tarif = refdata::FindTarif(lists, kod, clock);
    return values;
}

void AddRecord(LineTotals& totals, const MinuteRecord& record, const LineSpec& line,
               const refdata::ReferenceLists& lists, uchet::Clock& clock) {
    AddRecord(totals, record, line, lookUpProduct(lists, record.Kod, clock));
}

void AddRecord(LineTotals& totals, const MinuteRecord& record, const LineSpec& line, const ProductValues& product) {
    const std::int32_t count = record.count;
    const bool countsMinutes = record.Kod != kNoMinuteKod;

    totals.Packs = wrappingAdd(totals.Packs, count);
    if (const auto& volum = product.Volum) {
        totals.Decalitres =
            (Extended(count) * Extended(*volum) / Extended(10) + Extended(totals.Decalitres)).toDouble();
    }
    if (count != 0 && countsMinutes) totals.WorkMinutes = wrappingAdd(totals.WorkMinutes, 1);
    if (count == 0 && countsMinutes) totals.IdleMinutes = wrappingAdd(totals.IdleMinutes, 1);
    const double tariff = product.Tarif;
    totals.PayableSum = (Extended(count) * Extended(tariff) + Extended(totals.PayableSum)).toDouble();
    if (count == 0 && countsMinutes) {
        totals.LostProfit = (line.NominalRate * Extended(tariff) + Extended(totals.LostProfit)).toDouble();
    }
    // Equal dates replace: the last record walked of the latest date is the current one.
    if (record.date >= totals.LatestDate) {
        totals.CurrentCount = count;
        totals.LatestDate = record.date;
    }
    if (count < totals.MinCount && count != 0) totals.MinCount = count;
    if (count > totals.MaxCount) totals.MaxCount = count;
    totals.CountSum = (Extended(count) + Extended(totals.CountSum)).toDouble();
    totals.RecordCount = wrappingAdd(totals.RecordCount, 1);
}

}  // namespace stats
