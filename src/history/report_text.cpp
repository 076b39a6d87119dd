#include <algorithm>
#include <vector>

#include "core/formats.h"
#include "history/report_formats.h"
#include "stats/bottling_lines.h"
#include "stats/minutes_text.h"
#include "stats/window_texts.h"

namespace history {

namespace {

using S = StatementTexts;

// Characters, not bytes: the headings are Cyrillic.
std::size_t width(std::string_view utf8) { return stats::characterCount(utf8); }

// The state only where the shift still runs: on the terminal a finished row needs no word.
std::vector<std::string> cells(const std::string& date, const ReportRow& row) {
    std::vector<std::string> cells = figureCells(row);
    cells.insert(cells.begin(), date);
    cells.emplace_back(row.complete ? "" : S::kRunning);
    return cells;
}

}  // namespace

std::vector<std::string> figureCells(const ReportRow& row) {
    std::vector<std::string> cells;
    for (const stats::Figure figure : stats::kStatementFigures) {
        const FigureValue& value = row[figure];
        switch (stats::figureSpec(figure).kind) {
            case stats::FigureKind::Whole: cells.push_back(std::to_string(value.whole)); break;
            case stats::FigureKind::Money: cells.push_back(hundredthsText(value.money, ',')); break;
            case stats::FigureKind::Minutes:
                cells.push_back(stats::MinutesText(static_cast<std::int32_t>(value.whole)));
                break;
            case stats::FigureKind::PerHour: {
                const std::optional<std::int64_t>& rate = value.perHour;
                cells.push_back(rate ? std::to_string(*rate) : std::string());
                break;
            }
        }
    }
    return cells;
}

std::string statementHeading(stats::Figure figure) { return std::string(stats::figureSpec(figure).statementHeading); }

std::vector<std::string> statementHeadings() {
    std::vector<std::string> headings;
    for (const stats::Figure figure : stats::kStatementFigures) headings.push_back(statementHeading(figure));
    return headings;
}

std::vector<std::string> statementTableHeadings() {
    std::vector<std::string> headings = {S::kLine, S::kDate, S::kShift};
    for (std::string& heading : statementHeadings()) headings.push_back(std::move(heading));
    headings.emplace_back(S::kState);
    return headings;
}

std::vector<std::string> breakdownHeadings() {
    std::vector<std::string> headings(S::kProductColumns.begin(), S::kProductColumns.end());
    for (const stats::Figure figure : {stats::Figure::Packs, stats::Figure::Decalitres, stats::Figure::Payable})
        headings.push_back(statementHeading(figure));
    return headings;
}

const char* stateText(const ReportRow& row) { return row.complete ? S::kFinished : S::kRunning; }

std::string textReport(const Report& report) {
    const auto& formats = uchet::boardFormats();
    const auto& lines = stats::lineSpecs();
    // The head: the number and the period in words, the parties that are set, the period's
    // bounds and, for a night window, what a row's date is.
    std::string out = std::string(S::kNumber) + " " + documentNumber(report) + " — выработка линий розлива " +
                      periodInWords(report.request) + "\n";
    for (const auto& [name, value] : partyFacts(report.parties)) out += std::string(name) + ": " + value + "\n";
    out += "Период: " + shiftBoundsText(report.request) + ", смена " + report.request.shift.text() + "\n";
    if (const std::string note = rowDateNote(report.request); !note.empty()) out += note + "\n";
    out += std::string(S::kMade) + ": " + minuteDateTimeText(report.made) + "\n\n";
    for (const LineReport& line : report.lines) {
        out += std::string(lines[line.line].LineCaption) + ", смена " + report.request.shift.text() + ", " +
               formats.dateText(report.request.firstDay) + " - " + formats.dateText(report.request.lastDay) + "\n";
        std::vector<std::string> headings = statementHeadings();
        headings.insert(headings.begin(), S::kDate);
        headings.emplace_back("");  // the state's column has no heading on the terminal
        std::vector<std::vector<std::string>> table = {headings};
        for (const ReportRow& row : line.days) table.push_back(cells(formats.dateText(row.date), row));
        table.push_back(cells(S::kTotals, line.totals));
        std::vector<std::size_t> widths(table[0].size(), 0);
        for (const auto& cells : table)
            for (std::size_t i = 0; i < cells.size(); ++i) widths[i] = std::max(widths[i], width(cells[i]));
        for (const auto& cells : table) {
            std::string text;
            for (std::size_t i = 0; i < cells.size(); ++i) {
                const std::string pad(widths[i] - width(cells[i]), ' ');
                // The date and the state left, the figures right, as on paper.
                const bool left = i == 0 || i + 1 == cells.size();
                text += left ? (i ? "  " : "") + cells[i] + pad : "  " + pad + cells[i];
            }
            text.erase(text.find_last_not_of(' ') + 1);
            out += text + "\n";
        }
        out += billedSentence(line) + "\n\n";
    }
    for (const auto& [role, who] :
         {std::pair{S::kPreparedBy, &report.parties.preparedBy}, std::pair{S::kCheckedBy, &report.parties.checkedBy}})
        out += std::string(role) + ": " + (who->empty() ? S::kUnsetSigner : *who) + "  " + S::kSignLine + "  " +
               S::kDateLine + "\n";
    return out;
}

}  // namespace history
