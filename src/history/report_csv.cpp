/*
 * Writes a report as one semicolon-separated string, built in memory from top to bottom. The
 * heading row, the day rows and the totals pass through AppendFields, which hands each cell to
 * CsvField for quoting and closes the row. The day rows of all lines come first, and a second pass
 * over the lines adds their totals.
 */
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

void AppendFields(std::string& out, const std::vector<std::string>& fields) {
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0) out += kSeparator;
        out += CsvField(fields[i]);
    }
    out += kLineEnd;
}

// Three leading cells, seven from FigureCells and the state make eleven, which must match the
// heading list in CsvReport by position.
void AppendRow(std::string& out, std::string_view line, const std::string& date, const std::string& shift,
               const ReportRow& row) {
    std::vector<std::string> fields = {std::string(line), date, shift};
    for (std::string& cell : FigureCells(row)) fields.push_back(std::move(cell));
    fields.emplace_back(StateText(row));
    AppendFields(out, fields);
}

}  // namespace

std::string CsvField(std::string_view text) {
    // The separators a spreadsheet's import may split at: ours, the comma and the tab.
    if (text.find_first_of(";,\t\"\r\n") == std::string_view::npos) return std::string(text);
    std::string out = "\"";
    for (const char c : text) {
        // A quote is written twice, so a"b comes out as "a""b".
        if (c == '"') out += '"';
        out += c;
    }
    return out + "\"";
}

std::string CsvReport(const Report& report) {
    std::string out = kByteOrderMark;
    AppendFields(out, {C::kLine, C::kDate, C::kShift, C::kPacks, C::kDecalitres, C::kPayable, C::kWork, C::kIdle,
                       C::kLostProfit, C::kAverage, C::kState});
    const std::string shift = report.Request.Shift.text();
    const auto& lines = stats::LineSpecs();
    for (const LineReport& line : report.Lines)
        for (const ReportRow& row : line.Days)
            AppendRow(out, lines[line.Line].LineCaption, uchet::boardFormats().dateText(row.Date), shift, row);
    // A totals row has no date, so its word goes into the date column.
    for (const LineReport& line : report.Lines) AppendRow(out, lines[line.Line].LineCaption, C::kTotals, shift, line.Totals);
    return out;
}

}  // namespace history
