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

using S = StatementTexts;

void appendFields(std::string& out, const std::vector<std::string>& fields) {
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0) out += kSeparator;
        out += csvField(fields[i]);
    }
    out += kLineEnd;
}

void appendRow(std::string& out, std::string_view line, const std::string& date, const std::string& shift,
               const ReportRow& row) {
    std::vector<std::string> fields = {std::string(line), date, shift};
    for (std::string& cell : figureCells(row)) fields.push_back(std::move(cell));
    fields.emplace_back(stateText(row));
    appendFields(out, fields);
}

}  // namespace

std::string csvField(std::string_view text) {
    // The separators a spreadsheet's import may split at: ours, the comma and the tab.
    if (text.find_first_of(";,\t\"\r\n") == std::string_view::npos) return std::string(text);
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"') out += '"';
        out += c;
    }
    return out + "\"";
}

std::string csvReport(const Report& report) {
    std::string out = kByteOrderMark;
    appendFields(out, statementTableHeadings());
    const std::string shift = report.request.shift.text();
    const auto& lines = stats::lineSpecs();
    for (const LineReport& line : report.lines)
        for (const ReportRow& row : line.days)
            appendRow(out, lines[line.line].LineCaption, uchet::boardFormats().dateText(row.date), shift, row);
    for (const LineReport& line : report.lines)
        appendRow(out, lines[line.line].LineCaption, S::kTotals, shift, line.totals);
    return out;
}

}  // namespace history
