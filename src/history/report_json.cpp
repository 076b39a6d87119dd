#include "history/report_formats.h"

#include <array>
#include <charconv>
#include <cstdint>

#include "core/instant_text.h"
#include "core/json_string.h"
#include "stats/bottling_lines.h"
#include "stats/minutes_text.h"

namespace history {

namespace {

void appendInteger(std::string& out, std::int64_t value) {
    char digits[24];
    out.append(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
}

// Each figure as `"key":value`, written straight into the text: a year's 730 rows would
// otherwise build and drop a dozen short strings each.
void appendFigures(std::string& out, const ReportRow& row) {
    bool first = true;
    for (const stats::Figure figure : stats::kStatementFigures) {
        const stats::FigureSpec& described = stats::figureSpec(figure);
        const FigureValue& value = row[figure];
        if (!first) out += ',';
        first = false;
        out += '"';
        out += described.jsonKey;
        switch (described.kind) {
            case stats::FigureKind::Whole:
                out += "\":";
                appendInteger(out, value.whole);
                break;
            case stats::FigureKind::Money:
                out += "\":";
                out += hundredthsText(value.money, '.');
                break;
            case stats::FigureKind::Minutes: {
                const std::int64_t minutes = value.whole;
                out += "_minutes\":";
                appendInteger(out, minutes);
                out += ",\"";
                out += described.jsonKey;
                out += "_time\":";
                uchet::appendJsonString(out, stats::MinutesText(static_cast<std::int32_t>(minutes)));
                break;
            }
            case stats::FigureKind::PerHour: {
                const std::optional<std::int64_t>& rate = value.perHour;
                out += "\":";
                if (rate)
                    appendInteger(out, *rate);
                else
                    out += "null";
                break;
            }
        }
    }
    out += row.complete ? ",\"complete\":true" : ",\"complete\":false";
}

void appendSums(std::string& out, const ProductSums& sums) {
    out += "{\"packs\":" + std::to_string(sums.Packs);
    out += ",\"decalitres\":" + hundredthsText(sums.decalitreHundredths, '.');
    out += ",\"payable\":" + hundredthsText(sums.payableHundredths, '.') + "}";
}

// The breakdown: each product at each tariff, the rows' sums and the line's totals less them.
void appendProducts(std::string& out, const LineReport& line) {
    out += ",\n\"products\":[";
    for (std::size_t i = 0; i < line.products.rows.size(); ++i) {
        const ProductRow& p = line.products.rows[i];
        if (i > 0) out += ",";
        out += "\n{\"kod\":" + std::to_string(p.kod) + ",\"name\":" + uchet::jsonString(p.name);
        out += ",\"volume\":" + (p.volum ? pointNumberText(*p.volum) : std::string("null"));
        out += ",\"tariff\":" + pointNumberText(p.tarif);
        // The date the tariff took effect; "" for a row without a date, null for no tariff.
        out += ",\"tariff_from\":";
        switch (p.source) {
            case TarifSource::Dated: out += uchet::jsonString(uchet::isoDateText(p.tarifStart)); break;
            case TarifSource::Always: out += "\"\""; break;
            case TarifSource::None: out += "null"; break;
        }
        out += ",\"packs\":" + std::to_string(p.Packs);
        out += ",\"decalitres\":" + hundredthsText(p.decalitreHundredths, '.');
        out += ",\"payable\":" + hundredthsText(p.payableHundredths, '.') + "}";
    }
    out += "],\n\"products_sum\":";
    appendSums(out, line.products.sum);
    out += ",\"products_difference\":";
    appendSums(out, line.productsDifference());
}

}  // namespace

// "2026-11-30 20:00".
std::string minuteInstantText(const uchet::LocalDateTime& at) { return uchet::instantText(at).substr(0, 16); }

// Who bills whom and signs: only what is set. The number only when configured: the one the
// printed forms make up holds the moment they were made, which the JSON's figures do not depend
// on (the page's JSON and uchet-report's are the same bytes).
void appendStatement(std::string& out, const Report& report) {
    out += ",\"statement\":{\"period_text\":" + uchet::jsonString(periodInWords(report.request));
    for (const StatementSetting& s : kStatementSettings) {
        const std::string& value = report.parties.*s.field;
        if (value.empty()) continue;
        std::string key = s.key;
        for (char& c : key)
            if (c == '-') c = '_';
        out += "," + uchet::jsonString(key) + ":" + uchet::jsonString(value);
    }
    out += "}";
}

std::string jsonReport(const Report& report) {
    const auto& lines = stats::lineSpecs();
    // A row's date is the day its shift ends; shift_from and shift_to are the first shift's
    // start and the last one's end (a night window's first night begins the day before).
    const ShiftBounds bounds = shiftBounds(report.request);
    std::string out = "{\"from\":" + uchet::jsonString(uchet::isoDateText(report.request.firstDay)) +
                      ",\"to\":" + uchet::jsonString(uchet::isoDateText(report.request.lastDay)) +
                      ",\"shift\":" + uchet::jsonString(report.request.shift.text()) +
                      ",\"shift_from\":" + uchet::jsonString(minuteInstantText(bounds.from)) +
                      ",\"shift_to\":" + uchet::jsonString(minuteInstantText(bounds.to)) +
                      ",\"row_date\":\"shift_end\"";
    // About 240 bytes a row: the whole text in one allocation, never copied as it grows.
    std::size_t rows = 0;
    for (const LineReport& line : report.lines) rows += line.days.size() + line.months.size() + 1;
    out.reserve(out.size() + rows * 320 + 4096);
    appendStatement(out, report);
    out += ",\"lines\":[";
    for (std::size_t l = 0; l < report.lines.size(); ++l) {
        const LineReport& line = report.lines[l];
        const auto& lineSpec = lines[line.line];
        if (l > 0) out += ",";
        out += "{\"line\":" + uchet::jsonString(lineSpec.LineCaption) +
               ",\"table_prefix\":" + uchet::jsonString(lineSpec.TablePrefix) + ",\"days\":[";
        // The labels' keys are the line's own: written as JSON once, copied into each row.
        std::array<std::string, stats::kFigureCount> labelKeys;
        for (std::size_t i = 0; i < labelKeys.size(); ++i) {
            uchet::appendJsonString(labelKeys[i], lineSpec.FigureLabels[i]);
            labelKeys[i] += ':';
        }
        for (std::size_t d = 0; d < line.days.size(); ++d) {
            const ReportRow& row = line.days[d];
            if (d > 0) out += ',';
            out += "\n{\"date\":";
            uchet::appendJsonString(out, uchet::isoDateText(row.date));
            out += ',';
            appendFigures(out, row);
            out += ",\"texts\":{";
            for (std::size_t i = 0; i < row.texts.size(); ++i) {
                if (i > 0) out += ',';
                out += labelKeys[i];
                uchet::appendJsonString(out, row.texts[i]);
            }
            out += "}}";
        }
        out += "],\n\"totals\":{";
        appendFigures(out, line.totals);
        out += "}";
        appendProducts(out, line);
        out += "}";
    }
    out += "]}\n";
    return out;
}

}  // namespace history
