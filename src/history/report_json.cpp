/*
 * Builds the report as JSON text by appending piece by piece, with no document tree in between.
 * JsonReport walks the lines, then their days, then the texts of a day, and AppendFigures gives
 * day rows and totals the same keys. Each loop puts its comma before every item but the first, so
 * an empty list comes out as a plain pair of brackets.
 */
#include "history/report_formats.h"

#include "core/instant_text.h"
#include "core/shown_text.h"
#include "stats/bottling_lines.h"
#include "stats/minutes_text.h"

namespace history {

namespace {

std::string Quoted(std::string_view text) {
    std::string out = "\"";
    // Bytes of UTF-8 Cyrillic are negative where char is signed, so without the cast below they
    // would be taken for control characters.
    for (const char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            // Two zeros are written here, so appendHexDigits has to add exactly two digits: a tab,
            // byte 9, needs 0009.
            out += "\\u00";
            uchet::appendHexDigits(out, static_cast<unsigned char>(c));
        } else {
            out += c;
        }
    }
    return out + "\"";
}

// Writes neither the braces nor a leading comma: the caller opens the object and separates what
// stands before. Hundredths take a point here, since a comma would end the JSON number.
void AppendFigures(std::string& out, const ReportRow& row) {
    out += "\"packs\":" + std::to_string(row.Packs);
    out += ",\"decalitres\":" + HundredthsText(row.DecalitreHundredths, '.');
    out += ",\"payable\":" + HundredthsText(row.PayableHundredths, '.');
    out += ",\"work_minutes\":" + std::to_string(row.WorkMinutes);
    out += ",\"work_time\":" + Quoted(stats::MinutesText(static_cast<std::int32_t>(row.WorkMinutes)));
    out += ",\"idle_minutes\":" + std::to_string(row.IdleMinutes);
    out += ",\"idle_time\":" + Quoted(stats::MinutesText(static_cast<std::int32_t>(row.IdleMinutes)));
    out += ",\"lost_profit\":" + HundredthsText(row.LostProfitHundredths, '.');
    out += ",\"average_per_hour\":" + (row.AveragePerHour ? std::to_string(*row.AveragePerHour) : std::string("null"));
    out += std::string(",\"complete\":") + (row.Complete ? "true" : "false");
}

}  // namespace

std::string JsonReport(const Report& report) {
    const auto& lines = stats::LineSpecs();
    std::string out = "{\"from\":" + Quoted(uchet::isoDateText(report.Request.FirstDay)) +
                      ",\"to\":" + Quoted(uchet::isoDateText(report.Request.LastDay)) +
                      ",\"shift\":" + Quoted(report.Request.Shift.text()) + ",\"lines\":[";
    for (std::size_t l = 0; l < report.Lines.size(); ++l) {
        const LineReport& line = report.Lines[l];
        const auto& lineSpec = lines[line.Line];
        if (l > 0) out += ",";
        out += "{\"line\":" + Quoted(lineSpec.LineCaption) + ",\"table_prefix\":" + Quoted(lineSpec.TablePrefix) + ",\"days\":[";
        for (std::size_t d = 0; d < line.Days.size(); ++d) {
            const ReportRow& row = line.Days[d];
            if (d > 0) out += ",";
            out += "\n{\"date\":" + Quoted(uchet::isoDateText(row.Date)) + ",";
            AppendFigures(out, row);
            out += ",\"texts\":{";
            for (std::size_t i = 0; i < row.Texts.size(); ++i) {
                if (i > 0) out += ",";
                // Label and text are paired by index alone, so Texts must keep the order of
                // FigureLabels.
                out += Quoted(lineSpec.FigureLabels[i]) + ":" + Quoted(row.Texts[i]);
            }
            out += "}}";
        }
        out += "],\n\"totals\":{";
        AppendFigures(out, line.Totals);
        out += "}}";
    }
    return out + "]}\n";
}

}  // namespace history
