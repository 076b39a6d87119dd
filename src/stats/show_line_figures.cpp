#include "stats/show_line_figures.h"

#include <array>

#include "stats/general_number_text.h"
#include "stats/integer_text.h"
#include "stats/line_figures.h"
#include "stats/minutes_text.h"
#include "stats/two_decimal_text.h"

namespace stats {

void ShowLineFigures(const LineTotals& totals, const LineSpec& line, LabelSink& labels, const uchet::Formats& formats) {
    const auto cutNumber = [&](double value) { return TwoDecimalText(generalNumberText(value, formats)); };
    const DerivedFigures derived = deriveFigures(totals);
    const std::array<std::string, kFigureCount> texts = {
        integerText(totals.Packs),
        cutNumber(totals.Decalitres),
        MinutesText(totals.WorkMinutes),
        MinutesText(totals.IdleMinutes),
        cutNumber(totals.PayableSum),
        cutNumber(totals.LostProfit),
        integerText(derived.currentPerHour),
        derived.minPerHour ? integerText(*derived.minPerHour) : "0",
        derived.maxPerHour ? integerText(*derived.maxPerHour) : "0",
        derived.averagePerHour ? generalNumberText(static_cast<double>(*derived.averagePerHour), formats) : "0",
    };
    for (std::size_t i = 0; i < line.FigureLabels.size(); ++i) {
        labels.setLabelText(line.FigureLabels[i], texts[i]);
    }
}

}  // namespace stats
