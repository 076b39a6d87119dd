/*
 * Adds one minute record to the running totals of its line. The overload that takes the lists and
 * a clock looks up the product's values and passes them to the other, which does all the adding.
 * The totals carry over from call to call, so the order of the records decides the current count
 * and can change the last bits of the float sums.
 */
#include "stats/add_record.h"

#include "stats/extended.h"
#include "stats/wrapping_int32.h"

namespace stats {

ProductValues LookUpProduct(const refdata::ReferenceLists& lists, std::int32_t kod, uchet::Clock& clock) {
    ProductValues values;
    values.Volum = refdata::FindVolum(lists, kod);
    values.Tarif = refdata::FindTarif(lists, kod, clock);
    return values;
}

void AddRecord(LineTotals& totals, const MinuteRecord& record, const LineSpec& line,
               const refdata::ReferenceLists& lists, uchet::Clock& clock) {
    AddRecord(totals, record, line, LookUpProduct(lists, record.Kod, clock));
}

void AddRecord(LineTotals& totals, const MinuteRecord& record, const LineSpec& line, const ProductValues& product) {
    const std::int32_t count = record.Count;
    const bool countsMinutes = record.Kod != kNoMinuteKod;

    totals.Packs = WrappingAdd(totals.Packs, count);
    // Without a volume the decalitres stay as they are, while the other figures still take the
    // record. With 1.5, a count of 120 adds 120 * 1.5 / 10 = 18.
    if (const auto& volum = product.Volum) {
        totals.Decalitres =
            (Extended(count) * Extended(*volum) / Extended(10) + Extended(totals.Decalitres)).ToDouble();
    }
    if (count != 0 && countsMinutes) totals.WorkMinutes = WrappingAdd(totals.WorkMinutes, 1);
    if (count == 0 && countsMinutes) totals.IdleMinutes = WrappingAdd(totals.IdleMinutes, 1);
    const double tariff = product.Tarif;
    totals.PayableSum = (Extended(count) * Extended(tariff) + Extended(totals.PayableSum)).ToDouble();
    if (count == 0 && countsMinutes) {
        totals.LostProfit = (line.NominalRate * Extended(tariff) + Extended(totals.LostProfit)).ToDouble();
    }
    // Equal dates replace: the last record walked of the latest date is the current one.
    if (record.Date >= totals.LatestDate) {
        totals.CurrentCount = count;
        totals.LatestDate = record.Date;
    }
    // A zero count is kept out of the minimum but still enters CountSum and RecordCount.
    if (count < totals.MinCount && count != 0) totals.MinCount = count;
    if (count > totals.MaxCount) totals.MaxCount = count;
    totals.CountSum = (Extended(count) + Extended(totals.CountSum)).ToDouble();
    totals.RecordCount = WrappingAdd(totals.RecordCount, 1);
}

}  // namespace stats
