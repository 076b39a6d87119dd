#include "stats/show_line_figures.h"

#include "stats/general_number_text.h"
#include "stats/integer_text.h"
#include "stats/minutes_text.h"
#include "stats/two_decimal_text.h"

namespace stats {

void ShowLineFigures(const LineTotals& totals, const LineSpec& line, LabelSink& labels,
                     const uchet::Formats& formats) {
    const auto cutNumber = [&](double value) {
        return TwoDecimalText(GeneralNumberText(value, formats));
    };
    const auto average = AveragePerHour(totals);
    const std::string texts[10] = {
        IntegerText(totals.Packs),
        cutNumber(totals.Decalitres),
        MinutesText(totals.WorkMinutes),
        MinutesText(totals.IdleMinutes),
        cutNumber(totals.PayableSum),
        cutNumber(totals.LostProfit),
        IntegerText(PerHour(totals.CurrentCount)),
        totals.MinCount == LineTotals::kNoMinCount ? "0" : IntegerText(PerHour(totals.MinCount)),
        totals.MaxCount == LineTotals::kNoMaxCount ? "0" : IntegerText(PerHour(totals.MaxCount)),
        average ? GeneralNumberText(static_cast<long double>(*average), formats) : "0",
    };
    for (std::size_t i = 0; i < line.FigureLabels.size(); ++i) {
        labels.setLabelText(line.FigureLabels[i], texts[i]);
    }
}

}  // namespace stats
