#pragma once

#include "core/formats.h"
#include "stats/bottling_lines.h"
#include "stats/line_totals.h"
#include "stats/refresh_pass.h"

namespace stats {

// Writes a line's figure texts into its labels, in Figure's order. Money and volume are
// the 15-digit general text cut after two decimals; a figure without a value shows "0".
void ShowLineFigures(const LineTotals& totals, const LineSpec& line, LabelSink& labels,
                     const uchet::Formats& formats = uchet::boardFormats());

}  // namespace stats
