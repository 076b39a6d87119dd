/*
 * Lays the report out as aligned tables for a terminal, and defines FigureCells and StateText,
 * which the CSV and workbook writers also use. TextReport collects a table's cells first, then
 * measures the columns, then prints, because padding needs the widest cell of the whole column.
 * The heading and the totals are ordinary rows of that table, so they count towards the widths.
 */
#include <algorithm>
#include <vector>

#include "core/formats.h"
#include "history/report_formats.h"
#include "stats/bottling_lines.h"
#include "stats/minutes_text.h"
#include "stats/window_texts.h"

namespace history {

namespace {

using C = ReportColumns;

// Characters, not bytes: the headings are Cyrillic.
std::size_t Width(std::string_view utf8) { return stats::CharacterCount(utf8); }

// The state only where the shift still runs: on the terminal a finished row needs no word.
std::vector<std::string> Cells(const std::string& date, const ReportRow& row) {
    // Date, seven figures and state make nine cells, the same count as the heading row; an empty
    // state still takes its place.
    std::vector<std::string> cells = FigureCells(row);
    cells.insert(cells.begin(), date);
    cells.emplace_back(row.Complete ? "" : C::kRunning);
    return cells;
}

}  // namespace

std::vector<std::string> FigureCells(const ReportRow& row) {
    return {std::to_string(row.Packs),
            HundredthsText(row.DecalitreHundredths, ','),
            HundredthsText(row.PayableHundredths, ','),
            stats::MinutesText(static_cast<std::int32_t>(row.WorkMinutes)),
            stats::MinutesText(static_cast<std::int32_t>(row.IdleMinutes)),
            HundredthsText(row.LostProfitHundredths, ','),
            row.AveragePerHour ? std::to_string(*row.AveragePerHour) : std::string()};
}

const char* StateText(const ReportRow& row) { return row.Complete ? C::kFinished : C::kRunning; }

std::string TextReport(const Report& report) {
    const auto& formats = uchet::boardFormats();
    const auto& lines = stats::LineSpecs();
    std::string out;
    for (const LineReport& line : report.Lines) {
        out += std::string(lines[line.Line].LineCaption) + ", смена " + report.Request.Shift.text() + ", " +
               formats.dateText(report.Request.FirstDay) + " - " + formats.dateText(report.Request.LastDay) + "\n";
        std::vector<std::vector<std::string>> table = {
            {C::kDate, C::kPacks, C::kDecalitres, C::kPayable, C::kWork, C::kIdle, C::kLostProfit, C::kAverage, ""}};
        for (const ReportRow& row : line.Days) table.push_back(Cells(formats.dateText(row.Date), row));
        table.push_back(Cells(C::kTotals, line.Totals));
        // Sized by the heading row but indexed by the cells of each row, so no row may be longer
        // than the heading.
        std::vector<std::size_t> widths(table[0].size(), 0);
        for (const auto& cells : table)
            for (std::size_t i = 0; i < cells.size(); ++i) widths[i] = std::max(widths[i], Width(cells[i]));
        for (const auto& cells : table) {
            std::string text;
            for (std::size_t i = 0; i < cells.size(); ++i) {
                // The width is the column's maximum, so this unsigned subtraction can't go below
                // zero.
                const std::string pad(widths[i] - Width(cells[i]), ' ');
                // The date and the state left, the figures right, as on paper.
                const bool left = i == 0 || i + 1 == cells.size();
                // In a column 5 wide, the figure 72 gets two spaces of gap and three of padding
                // before it.
                text += left ? (i ? "  " : "") + cells[i] + pad : "  " + pad + cells[i];
            }
            // Drops the padding of an empty state. On a text of spaces alone find_last_not_of
            // gives npos, and npos + 1 is 0, so everything is erased.
            text.erase(text.find_last_not_of(' ') + 1);
            out += text + "\n";
        }
        out += "\n";
    }
    return out;
}

}  // namespace history
