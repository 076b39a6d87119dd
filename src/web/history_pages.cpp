#include "web/history_pages.h"

#include <algorithm>
#include <array>

#include "core/formats.h"
#include "core/instant_text.h"
#include "history/report_formats.h"
#include "stats/bottling_lines.h"
#include "stats/minutes_text.h"
#include "web/html_text.h"

namespace web {

namespace {

using history::ReportColumns;

const char* const kMonths[] = {"январь", "февраль", "март",     "апрель",  "май",    "июнь",
                               "июль",   "август",  "сентябрь", "октябрь", "ноябрь", "декабрь"};

std::string DateText(uchet::CalendarDate date) { return uchet::boardFormats().dateText(date); }

std::string Head(const std::string& title, const std::string& assetQuery) {
    return "<!DOCTYPE html>\n<html lang=\"ru\"><head><meta charset=\"utf-8\">"
           "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
           "<title>" + HtmlText(title) + "</title><link rel=\"stylesheet\" href=\"/history.css" + assetQuery +
           "\"></head>\n<body>\n";
}

std::string Link(const std::string& href, const std::string& text) {
    return "<a href=\"" + HtmlText(href) + "\">" + HtmlText(text) + "</a>";
}

uchet::CalendarDate FirstOfMonth(uchet::CalendarDate d) { return {d.year, d.month, 1}; }
uchet::CalendarDate LastOfMonth(uchet::CalendarDate d) {
    return {d.year, d.month, uchet::CalendarDate::daysInMonth(d.year, d.month)};
}

std::string Number(std::int64_t value) { return std::to_string(value); }

// Round numbers for an axis: 1, 2 or 5 times a power of ten, at least `value` / 4 apart.
std::int64_t AxisStep(std::int64_t value) {
    std::int64_t step = 1;
    while (true) {
        for (const std::int64_t m : {1, 2, 5})
            if (step * m * 4 >= value) return step * m;
        step *= 10;
    }
}

// Minutes for an axis: steps a clock reader counts in.
std::int64_t MinuteStep(std::int64_t value) {
    for (const std::int64_t step : {1, 2, 5, 10, 15, 30, 60, 120, 180, 240, 360, 480, 720})
        if (step * 4 >= value) return step;
    return AxisStep(value);
}

std::string FigureCellsHtml(const history::ReportRow& row) {
    std::string out;
    for (const auto& cell : history::FigureCells(row)) out += "<td class=\"number\">" + cell + "</td>";
    return out;
}

// The ten figures of the board, with the captions it shows them under.
const std::array<const char*, 10> kFigureCaptions = {
    "Выпущено, упак", "Выпущено, дал", "Работа линии, ч:мин", "Простои, ч:мин", "Сумма за оплату услуги, руб",
    "Упущенная выгода, руб", "Текущая, упак/час", "Минимальная, упак/час", "Максимальная, упак/час",
    "Средняя, упак/час"};

struct ClassLook {
    const char* name;
    const char* css;
    const char* fill;
};

ClassLook LookOf(history::MinuteClass c) {
    switch (c) {
        case history::MinuteClass::Working: return {"работа (счёт)", "working", "#2e9e44"};
        case history::MinuteClass::Idle: return {"простой (нет счёта)", "idle", "#d23c3c"};
        case history::MinuteClass::Changeover: return {"смена продукта (код 1)", "changeover", "#e6b800"};
        case history::MinuteClass::NotYet: return {"ещё не наступила", "not-yet", "#eaf1fb"};
        case history::MinuteClass::NoRecord: break;
    }
    return {"нет записи", "no-record", "#d8d8d8"};
}

std::string sumsCellsHtml(const history::ProductSums& sums) {
    return "<td class=\"number\">" + Number(sums.Packs) + "</td><td class=\"number\">" +
           history::HundredthsText(sums.decalitreHundredths, ',') + "</td><td class=\"number\">" +
           history::HundredthsText(sums.payableHundredths, ',') + "</td>";
}

// The line's days by product and tariff, so that the sum payable can be checked by hand.
std::string productsTableHtml(const history::LineReport& line) {
    using B = history::BreakdownTexts;
    std::string html = "<h3>" + std::string(B::kTitle) + "</h3>\n<div class=\"table-wrap\"><table class=\"breakdown\"><thead><tr>";
    for (const char* column : {B::kKod, B::kName, B::kVolum, B::kTarif, B::kTarifStart, ReportColumns::kPacks,
                               ReportColumns::kDecalitres, ReportColumns::kPayable})
        html += "<th>" + HtmlText(column) + "</th>";
    html += "</tr></thead>\n<tbody>\n";
    for (const auto& p : line.products.rows) {
        html += "<tr><td class=\"number\">" + Number(p.kod) + "</td><td>" + HtmlText(p.name) + "</td><td class=\"number\">" +
                (p.volum ? history::valueText(*p.volum) : std::string(B::kNoVolum)) + "</td><td class=\"number\">" +
                history::valueText(p.tarif) + "</td><td>" + HtmlText(history::tarifStartText(p)) + "</td>" +
                sumsCellsHtml({p.Packs, p.decalitreHundredths, p.payableHundredths}) + "</tr>\n";
    }
    const auto& t = line.Totals;
    html += "</tbody>\n<tfoot><tr><th colspan=\"5\">" + std::string(B::kSum) + "</th>" + sumsCellsHtml(line.products.sum) +
            "</tr>\n<tr><th colspan=\"5\">" + std::string(B::kLineTotals) + "</th>" +
            sumsCellsHtml({t.Packs, t.DecalitreHundredths, t.PayableHundredths}) + "</tr>\n<tr class=\"difference\"><th colspan=\"5\">" +
            HtmlText(B::kDifference) + "</th>" + sumsCellsHtml(line.productsDifference()) + "</tr></tfoot></table></div>\n";
    return html;
}

}  // namespace

std::string ShiftLink(uchet::CalendarDate date, const history::ShiftHours& shift) {
    return "/shift?date=" + uchet::isoDateText(date) + "&shift=" + shift.text();
}

std::string HistoryLink(uchet::CalendarDate from, uchet::CalendarDate to, const history::ShiftHours& shift) {
    return "/history?from=" + uchet::isoDateText(from) + "&to=" + uchet::isoDateText(to) + "&shift=" + shift.text();
}

std::string HistoryChartSvg(const history::LineReport& line) {
    constexpr int kLeft = 56, kRight = 56, kTop = 14, kHeight = 180, kBottom = 20;
    const int days = static_cast<int>(line.Days.size());
    const int slot = std::max(6, std::min(28, 900 / std::max(1, days)));
    // Room for the axes' texts however few the days: a chart of a few days stays small.
    const int width = std::max(360, kLeft + kRight + slot * days);
    std::int64_t maxPacks = 1, maxIdle = 1;
    for (const auto& row : line.Days) {
        maxPacks = std::max(maxPacks, row.Packs);
        maxIdle = std::max(maxIdle, row.IdleMinutes);
    }
    const std::int64_t packStep = AxisStep(maxPacks), idleStep = MinuteStep(maxIdle);
    const std::int64_t packTop = packStep * 4, idleTop = idleStep * 4;
    const auto y = [&](std::int64_t v, std::int64_t top) { return kTop + kHeight - static_cast<int>(v * kHeight / top); };

    const int height = kTop + kHeight + kBottom;
    std::string svg = "<svg class=\"chart\" width=\"" + Number(width) + "\" height=\"" + Number(height) +
                      "\" viewBox=\"0 0 " + Number(width) + " " + Number(height) + "\" role=\"img\" aria-label=\"Упаковки и простои по дням\" font-size=\"11\" "
                      "font-family=\"DejaVu Sans, sans-serif\">";
    for (int g = 0; g <= 4; ++g) {
        const int gy = kTop + kHeight - g * kHeight / 4;
        svg += "<line x1=\"" + Number(kLeft) + "\" x2=\"" + Number(width - kRight) + "\" y1=\"" + Number(gy) +
               "\" y2=\"" + Number(gy) + "\" stroke=\"#dddddd\"/>";
        svg += "<text x=\"" + Number(kLeft - 4) + "\" y=\"" + Number(gy + 4) + "\" text-anchor=\"end\" fill=\"#3a78c3\">" +
               Number(packStep * g) + "</text>";
        svg += "<text x=\"" + Number(width - kRight + 4) + "\" y=\"" + Number(gy + 4) + "\" fill=\"#b05f12\">" +
               stats::MinutesText(static_cast<std::int32_t>(idleStep * g)) + "</text>";
    }
    const int labelEvery = (40 + slot - 1) / slot;  // a date label needs about 40 units
    std::string idle;
    for (int i = 0; i < days; ++i) {
        const auto& row = line.Days[static_cast<std::size_t>(i)];
        const int x = kLeft + i * slot;
        const int top = y(std::max<std::int64_t>(0, row.Packs), packTop);
        svg += "<rect x=\"" + Number(x + 1) + "\" y=\"" + Number(top) + "\" width=\"" + Number(std::max(1, slot - 2)) +
               "\" height=\"" + Number(kTop + kHeight - top) + "\" fill=\"#3a78c3\"><title>" + DateText(row.Date) + ": " +
               Number(row.Packs) + " упак, простои " + stats::MinutesText(static_cast<std::int32_t>(row.IdleMinutes)) +
               "</title></rect>";
        idle += (i ? " " : "") + Number(x + slot / 2) + "," + Number(y(row.IdleMinutes, idleTop));
        if (i % labelEvery == 0) {
            svg += "<text x=\"" + Number(x + slot / 2) + "\" y=\"" + Number(kTop + kHeight + 14) +
                   "\" text-anchor=\"middle\">" + DateText(row.Date).substr(0, 5) + "</text>";
        }
    }
    svg += "<polyline points=\"" + idle + "\" fill=\"none\" stroke=\"#d9822b\" stroke-width=\"2\"/>";
    for (int i = 0; i < days; ++i) {
        const auto& row = line.Days[static_cast<std::size_t>(i)];
        svg += "<circle cx=\"" + Number(kLeft + i * slot + slot / 2) + "\" cy=\"" + Number(y(row.IdleMinutes, idleTop)) +
               "\" r=\"2.5\" fill=\"#d9822b\"/>";
    }
    return svg + "</svg>";
}

std::string HistoryPageHtml(const history::Report& report, const std::string& assetQuery, const std::string& linkQuery) {
    const auto& request = report.Request;
    const auto& shift = request.Shift;
    const std::string period = DateText(request.FirstDay) + " – " + DateText(request.LastDay);
    std::string html = Head("История смен " + period, assetQuery);
    html += "<header><h1>История смен</h1><p class=\"period\">" + period + ", смена " + shift.FromText + "–" +
            shift.ToText + "</p>\n<nav>";
    const uchet::CalendarDate before = FirstOfMonth(request.FirstDay).addDays(-1);
    const uchet::CalendarDate after = LastOfMonth(request.LastDay).addDays(1);
    html += Link(HistoryLink(FirstOfMonth(before), before, shift) + linkQuery, "◀ " + std::string(kMonths[before.month - 1]));
    html += Link(HistoryLink(after, LastOfMonth(after), shift) + linkQuery, std::string(kMonths[after.month - 1]) + " ▶");
    const std::string query = "?from=" + uchet::isoDateText(request.FirstDay) + "&to=" +
                              uchet::isoDateText(request.LastDay) + "&shift=" + shift.text() + linkQuery;
    html += Link("/history.xlsx" + query, "Скачать xlsx");
    html += Link("/history.csv" + query, "Скачать CSV");
    html += Link("/api/v1/history" + query, "JSON");
    html += Link("/" + assetQuery, "Табло");
    html += "</nav></header>\n";

    const auto& lines = stats::LineSpecs();
    for (const auto& line : report.Lines) {
        const auto& lineSpec = lines[line.Line];
        html += "<section class=\"line\" id=\"line-" + std::string(lineSpec.TablePrefix) + "\"><h2>" +
                HtmlText(lineSpec.LineCaption) + "</h2>\n<p class=\"legend\"><span><span class=\"swatch packs\"></span>"
                "упаковки за смену (левая шкала)</span><span><span class=\"swatch idle-time\"></span>простои, ч:мин "
                "(правая шкала)</span></p>\n" + HistoryChartSvg(line) + "\n";
        html += "<div class=\"table-wrap\"><table class=\"history-table\" data-line=\"" + HtmlText(lineSpec.LineCaption) +
                "\"><thead><tr>";
        for (const char* column : {ReportColumns::kDate, ReportColumns::kPacks, ReportColumns::kDecalitres,
                                   ReportColumns::kPayable, ReportColumns::kWork, ReportColumns::kIdle,
                                   ReportColumns::kLostProfit, ReportColumns::kAverage})
            html += "<th>" + HtmlText(column) + "</th>";
        html += "</tr></thead>\n<tbody>\n";
        for (const auto& row : line.Days) {
            // A shift still under way says so, lest its figures of the moment pass for the shift's.
            html += std::string(row.Complete ? "<tr>" : "<tr class=\"running\">") + "<td>" +
                    Link(ShiftLink(row.Date, shift) + linkQuery, DateText(row.Date)) +
                    (row.Complete ? "" : " <span class=\"running-label\">" + std::string(ReportColumns::kRunning) + "</span>") +
                    "</td>" + FigureCellsHtml(row) + "</tr>\n";
        }
        html += "</tbody>\n<tfoot><tr><th>" + std::string(ReportColumns::kTotals) + "</th>" + FigureCellsHtml(line.Totals) +
                "</tr></tfoot></table></div>\n" + productsTableHtml(line) + "</section>\n";
    }
    html += "<p class=\"empty\">Итоги — точные суммы значений строк; средняя производительность — по всем минутам "
            "периода. Цифры каждой строки — те, что табло показало в конце смены, по тарифам того дня; у смены, "
            "что ещё идёт, — на эту минуту. Дни, чья смена ещё не началась, не показаны. В разбивке по продукции "
            "сумма строки — упаковки × тариф (дал — упаковки × объём / 10), отсечённые до копеек один раз на строку, "
            "а итог линии — сумма значений смен, каждое отсечено отдельно: поэтому они могут разойтись на копейки, "
            "и разница показана.</p>\n";
    return html + "</body></html>\n";
}

std::string TimelineSvg(const history::ShiftDetail& detail, std::size_t line) {
    constexpr int kLeft = 44, kCell = 10, kRow = 16, kTop = 16;
    const int cells = detail.cellCount();
    const int firstMinute = uchet::minuteOfDay(detail.Shift.FromText);
    // One row per hour of the clock, so that a minute sits under its minute of the hour.
    const int rows = (firstMinute % 60 + cells + 59) / 60;
    const int width = kLeft + 60 * kCell + 4, height = kTop + rows * kRow + 4;
    std::string svg = "<svg class=\"timeline\" width=\"" + Number(width) + "\" height=\"" + Number(height) +
                      "\" viewBox=\"0 0 " + Number(width) + " " + Number(height) + "\" role=\"img\" aria-label=\"Минуты смены\" font-size=\"11\" font-family=\"DejaVu Sans, sans-serif\">";
    for (int m = 0; m < 60; m += 10)
        svg += "<text x=\"" + Number(kLeft + m * kCell) + "\" y=\"11\">:" + (m ? Number(m) : "00") + "</text>";
    const auto& minutes = detail.Lines[line].Cells;
    for (int r = 0; r < rows; ++r) {
        const int hour = (firstMinute / 60 + r) % 24;
        svg += "<text x=\"" + Number(kLeft - 6) + "\" y=\"" + Number(kTop + r * kRow + 11) + "\" text-anchor=\"end\">" +
               history::MinuteText(hour * 60) + "</text>";
    }
    for (int cell = 0; cell < cells; ++cell) {
        const int offset = firstMinute % 60 + cell;
        const ClassLook look = LookOf(minutes[static_cast<std::size_t>(cell)]);
        svg += "<rect x=\"" + Number(kLeft + offset % 60 * kCell) + "\" y=\"" + Number(kTop + offset / 60 * kRow) +
               "\" width=\"" + Number(kCell - 1) + "\" height=\"" + Number(kRow - 2) + "\" fill=\"" + look.fill +
               "\" class=\"minute " + look.css + "\"><title>" + detail.cellTime(cell) + " " + look.name +
               "</title></rect>";
    }
    return svg + "</svg>";
}

std::string ShiftPageHtml(const history::ShiftDetail& detail, const std::string& assetQuery, const std::string& linkQuery) {
    const auto& shift = detail.Shift;
    const std::string title = "Смена " + shift.FromText + "–" + shift.ToText + ", " + DateText(detail.Date);
    std::string html = Head(title, assetQuery);
    // A shift under way says so beside its title, lest its figures of the moment pass for the shift's.
    html += "<header><h1>" + HtmlText(title) +
            (detail.running ? " <span class=\"running-label\">" + std::string(ReportColumns::kRunning) + "</span>" : "") +
            "</h1><p class=\"period\">";
    html += shift.overnight() ? "с " + DateText(detail.Date.addDays(-1)) + " " + shift.FromText + " по " +
                                    DateText(detail.Date) + " " + shift.ToText
                              : DateText(detail.Date) + " с " + shift.FromText + " по " + shift.ToText;
    html += "</p>\n<nav>";
    html += Link(ShiftLink(detail.Date.addDays(-1), shift) + linkQuery, "◀ предыдущий день");
    html += Link(ShiftLink(detail.Date.addDays(1), shift) + linkQuery, "следующий день ▶");
    html += Link(HistoryLink(FirstOfMonth(detail.Date), LastOfMonth(detail.Date), shift) + linkQuery, "История за месяц");
    html += Link("/" + assetQuery, "Табло");
    html += "</nav>\n<p class=\"legend\">";
    const bool anyToCome = std::any_of(detail.Lines.begin(), detail.Lines.end(), [](const auto& line) {
        return std::find(line.Cells.begin(), line.Cells.end(), history::MinuteClass::NotYet) != line.Cells.end();
    });
    for (const auto c : {history::MinuteClass::Working, history::MinuteClass::Idle, history::MinuteClass::Changeover,
                         history::MinuteClass::NoRecord, history::MinuteClass::NotYet}) {
        if (c == history::MinuteClass::NotYet && !anyToCome) continue;
        const ClassLook look = LookOf(c);
        html += "<span><span class=\"swatch " + std::string(look.css) + "\"></span>" + look.name + "</span>";
    }
    html += "</p></header>\n";

    const auto& lines = stats::LineSpecs();
    for (std::size_t i = 0; i < detail.Lines.size(); ++i) {
        const auto& line = detail.Lines[i];
        const auto& lineSpec = lines[i];
        html += "<section class=\"line\" id=\"line-" + std::string(lineSpec.TablePrefix) + "\"><h2>" +
                HtmlText(lineSpec.LineCaption) + "</h2>\n";
        html += "<div class=\"table-wrap\"><table class=\"figures\"><tbody>";
        for (std::size_t f = 0; f < kFigureCaptions.size(); ++f) {
            html += "<tr><th>" + std::string(kFigureCaptions[f]) + "</th><td class=\"number\" data-label=\"" +
                    std::string(lineSpec.FigureLabels[f]) + "\">" + HtmlText(line.Figures.Texts[f]) + "</td></tr>";
        }
        html += "</tbody></table></div>\n<h3>Минуты смены</h3>\n" + TimelineSvg(detail, i) + "\n";

        html += "<h3>Продукция</h3>\n";
        if (line.Products.empty()) {
            html += "<p class=\"empty\">Записей нет.</p>\n";
        } else {
            html += "<div class=\"table-wrap\"><table class=\"products\"><thead><tr><th>Код</th><th>Наименование</th>"
                    "<th>Упаковки</th><th>Минут</th></tr></thead><tbody>";
            for (const auto& p : line.Products) {
                html += "<tr><td class=\"number\">" + Number(p.Kod) + "</td><td>" + HtmlText(p.Name) +
                        "</td><td class=\"number\">" + Number(p.Packs) + "</td><td class=\"number\">" +
                        Number(p.Minutes) + "</td></tr>";
            }
            html += "</tbody></table></div>\n";
        }

        html += "<h3>Простои</h3>\n";
        if (line.Stops.empty()) {
            html += "<p class=\"empty\">Простоев нет.</p>\n";
        } else {
            html += "<div class=\"table-wrap\"><table class=\"stops\"><thead><tr><th>С</th><th>По</th><th>Минут</th>"
                    "<th>Упущенная выгода, руб</th></tr></thead><tbody>";
            for (const auto& s : line.Stops) {
                html += "<tr><td>" + s.FromText + "</td><td>" + s.ToText + "</td><td class=\"number\">" +
                        Number(s.Minutes) + "</td><td class=\"number\">" + HtmlText(s.LostProfitText) + "</td></tr>";
            }
            html += "</tbody></table></div>\n";
        }
        html += "</section>\n";
    }
    return html + "</body></html>\n";
}

}  // namespace web
