#include "history/report_formats.h"

#include "core/instant_text.h"
#include "core/json_string.h"
#include "stats/bottling_lines.h"
#include "stats/minutes_text.h"

namespace history {

namespace {

void AppendFigures(std::string& out, const ReportRow& row) {
    out += "\"packs\":" + std::to_string(row.Packs);
    out += ",\"decalitres\":" + HundredthsText(row.DecalitreHundredths, '.');
    out += ",\"payable\":" + HundredthsText(row.PayableHundredths, '.');
    out += ",\"work_minutes\":" + std::to_string(row.WorkMinutes);
    out += ",\"work_time\":" + uchet::jsonString(stats::MinutesText(static_cast<std::int32_t>(row.WorkMinutes)));
    out += ",\"idle_minutes\":" + std::to_string(row.IdleMinutes);
    out += ",\"idle_time\":" + uchet::jsonString(stats::MinutesText(static_cast<std::int32_t>(row.IdleMinutes)));
    out += ",\"lost_profit\":" + HundredthsText(row.LostProfitHundredths, '.');
    out += ",\"average_per_hour\":" + (row.AveragePerHour ? std::to_string(*row.AveragePerHour) : std::string("null"));
    out += std::string(",\"complete\":") + (row.Complete ? "true" : "false");
}

}  // namespace

std::string JsonReport(const Report& report) {
    const auto& lines = stats::LineSpecs();
    std::string out = "{\"from\":" + uchet::jsonString(uchet::isoDateText(report.Request.FirstDay)) +
                      ",\"to\":" + uchet::jsonString(uchet::isoDateText(report.Request.LastDay)) +
                      ",\"shift\":" + uchet::jsonString(report.Request.Shift.text()) + ",\"lines\":[";
    for (std::size_t l = 0; l < report.Lines.size(); ++l) {
        const LineReport& line = report.Lines[l];
        const auto& lineSpec = lines[line.Line];
        if (l > 0) out += ",";
        out += "{\"line\":" + uchet::jsonString(lineSpec.LineCaption) + ",\"table_prefix\":" + uchet::jsonString(lineSpec.TablePrefix) + ",\"days\":[";
        for (std::size_t d = 0; d < line.Days.size(); ++d) {
            const ReportRow& row = line.Days[d];
            if (d > 0) out += ",";
            out += "\n{\"date\":" + uchet::jsonString(uchet::isoDateText(row.Date)) + ",";
            AppendFigures(out, row);
            out += ",\"texts\":{";
            for (std::size_t i = 0; i < row.Texts.size(); ++i) {
                if (i > 0) out += ",";
                out += uchet::jsonString(lineSpec.FigureLabels[i]) + ":" + uchet::jsonString(row.Texts[i]);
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
