#include <utility>
#include <vector>

#include "core/formats.h"
#include "history/report_formats.h"
#include "stats/bottling_lines.h"

namespace history {

namespace {

constexpr const char* kByteOrderMark = "\xEF\xBB\xBF";
constexpr char kSeparator = ';';
constexpr const char* kLineEnd = "\r\n";

using C = ReportColumns;

void AppendRow(std::string& out, std::string_view line, const std::string& date, const std::string& shift,
               const ReportRow& row) {
    std::vector<std::string> fields = {std::string(line), date, shift};
    for (std::string& cell : FigureCells(row)) fields.push_back(std::move(cell));
    // No field holds the separator, a quote or a line end, so none needs quoting.
    for (std::size_t i = 0; i < std::size(fields); ++i) {
        if (i > 0) out += kSeparator;
        out += fields[i];
    }
    out += kLineEnd;
}

}  // namespace

std::string CsvReport(const Report& report) {
    std::string out = kByteOrderMark;
    const char* const header[] = {C::kLine, C::kDate, C::kShift, C::kPacks, C::kDecalitres,
                                  C::kPayable, C::kWork, C::kIdle, C::kLostProfit, C::kAverage};
    for (std::size_t i = 0; i < std::size(header); ++i) {
        if (i > 0) out += kSeparator;
        out += header[i];
    }
    out += kLineEnd;
    const std::string shift = report.Request.Shift.text();
    const auto& lines = stats::LineSpecs();
    for (const LineReport& line : report.Lines)
        for (const ReportRow& row : line.Days)
            AppendRow(out, lines[line.Line].LineCaption, uchet::boardFormats().dateText(row.Date), shift, row);
    for (const LineReport& line : report.Lines) AppendRow(out, lines[line.Line].LineCaption, C::kTotals, shift, line.Totals);
    return out;
}

}  // namespace history
