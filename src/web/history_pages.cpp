#include "web/history_pages.h"

#include <algorithm>
#include <array>

#include "core/formats.h"
#include "core/instant_text.h"
#include "history/hundredths.h"
#include "history/report_formats.h"
#include "stats/bottling_lines.h"
#include "stats/figures.h"
#include "stats/minutes_text.h"
#include "web/html_text.h"

namespace web {

namespace {

using history::StatementTexts;

std::string dateText(uchet::CalendarDate date) { return uchet::boardFormats().dateText(date); }

std::string head(const std::string& title, const std::string& assetQuery) {
    return "<!DOCTYPE html>\n<html lang=\"ru\"><head><meta charset=\"utf-8\">"
           "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
           "<title>" +
           htmlText(title) + "</title><link rel=\"stylesheet\" href=\"/history.css" + assetQuery +
           "\"></head>\n<body>\n";
}

std::string link(const std::string& href, const std::string& text) {
    return "<a href=\"" + htmlText(href) + "\">" + htmlText(text) + "</a>";
}

uchet::CalendarDate firstOfMonth(uchet::CalendarDate d) { return {d.year, d.month, 1}; }
uchet::CalendarDate lastOfMonth(uchet::CalendarDate d) {
    return {d.year, d.month, uchet::CalendarDate::daysInMonth(d.year, d.month)};
}

std::string number(std::int64_t value) { return std::to_string(value); }

// Round numbers for an axis: 1, 2 or 5 times a power of ten, at least `value` / 4 apart.
std::int64_t axisStep(std::int64_t value) {
    std::int64_t step = 1;
    while (true) {
        for (const std::int64_t m : {1, 2, 5})
            if (step * m * 4 >= value) return step * m;
        step *= 10;
    }
}

// Minutes for an axis: steps a clock reader counts in.
std::int64_t minuteStep(std::int64_t value) {
    for (const std::int64_t step : {1, 2, 5, 10, 15, 30, 60, 120, 180, 240, 360, 480, 720})
        if (step * 4 >= value) return step;
    return axisStep(value);
}

std::string figureCellsHtml(const history::ReportRow& row) {
    std::string out;
    for (const auto& cell : history::figureCells(row)) out += "<td class=\"number\">" + cell + "</td>";
    return out;
}

// The board's text of the shift's lost profit, beside the stops it was lost in.
constexpr std::size_t kLostProfitFigure = static_cast<std::size_t>(stats::Figure::LostProfit);

struct ClassLook {
    const char* name;
    const char* css;
    const char* fill;
};

// The minute under way: no record can be there yet, and it is no minute the logger missed.
constexpr ClassLook kCurrentLook = {"идёт сейчас", "current", "#ffffff"};

ClassLook lookOf(history::MinuteClass c) {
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
    return "<td class=\"number\">" + number(sums.Packs) + "</td><td class=\"number\">" +
           history::hundredthsText(sums.decalitreHundredths, ',') + "</td><td class=\"number\">" +
           history::hundredthsText(sums.payableHundredths, ',') + "</td>";
}

// The line's days by product and tariff, so that the sum payable can be checked by hand.
std::string productsTableHtml(const history::LineReport& line) {
    using S = StatementTexts;
    // The heading, the table and the sentence under it print together.
    std::string html = "<div class=\"keep-together\"><h3>" + std::string(S::kProductsTitle) +
                       "</h3>\n<div class=\"table-wrap\"><table class=\"breakdown\"><thead><tr>";
    for (const std::string& column : history::breakdownHeadings()) html += "<th>" + htmlText(column) + "</th>";
    html += "</tr></thead>\n<tbody>\n";
    for (const auto& p : line.products.rows) {
        html += "<tr><td class=\"number\">" + number(p.kod) + "</td><td>" + htmlText(p.name) +
                "</td><td class=\"number\">" + (p.volum ? history::valueText(*p.volum) : std::string(S::kNoVolum)) +
                "</td><td class=\"number\">" + history::tarifText(p) + "</td><td>" +
                htmlText(history::tarifStartText(p)) + "</td>" +
                sumsCellsHtml({p.Packs, p.decalitreHundredths, p.payableHundredths}) + "</tr>\n";
    }
    html += "</tbody>\n<tfoot><tr><th colspan=\"5\">" + std::string(S::kSum) + "</th>" +
            sumsCellsHtml(line.products.sum) + "</tr>\n<tr><th colspan=\"5\">" + std::string(S::kLineTotals) + "</th>" +
            sumsCellsHtml(line.totalsSums()) + "</tr>\n<tr class=\"difference\"><th colspan=\"5\">" +
            htmlText(S::kDifference) + "</th>" + sumsCellsHtml(line.productsDifference()) +
            "</tr></tfoot></table></div>\n<p class=\"billed\">" + htmlText(history::billedSentence(line)) +
            "</p></div>\n";
    return html;
}

}  // namespace

std::string shiftLink(uchet::CalendarDate date, const history::ShiftHours& shift) {
    return "/shift?date=" + uchet::isoDateText(date) + "&shift=" + shift.text();
}

std::string historyLink(uchet::CalendarDate from, uchet::CalendarDate to, const history::ShiftHours& shift) {
    return "/history?from=" + uchet::isoDateText(from) + "&to=" + uchet::isoDateText(to) + "&shift=" + shift.text();
}

std::string historyChartSvg(const history::LineReport& line) {
    constexpr int kLeft = 56, kRight = 56, kTop = 14, kHeight = 180, kBottom = 20;
    const int days = static_cast<int>(line.days.size());
    const int slot = std::max(6, std::min(28, 900 / std::max(1, days)));
    // Room for the axes' texts however few the days: a chart of a few days stays small.
    const int width = std::max(360, kLeft + kRight + slot * days);
    std::int64_t maxPacks = 1, maxIdle = 1;
    for (const auto& row : line.days) {
        maxPacks = std::max(maxPacks, row[stats::Figure::Packs].whole);
        maxIdle = std::max(maxIdle, row[stats::Figure::IdleTime].whole);
    }
    const std::int64_t packStep = axisStep(maxPacks), idleStep = minuteStep(maxIdle);
    const std::int64_t packTop = packStep * 4, idleTop = idleStep * 4;
    const auto y = [&](std::int64_t v, std::int64_t top) {
        return kTop + kHeight - static_cast<int>(v * kHeight / top);
    };

    const int height = kTop + kHeight + kBottom;
    std::string svg = "<svg class=\"chart\" width=\"" + number(width) + "\" height=\"" + number(height) +
                      "\" viewBox=\"0 0 " + number(width) + " " + number(height) +
                      "\" role=\"img\" aria-label=\"Упаковки и простои по дням\" font-size=\"11\" "
                      "font-family=\"DejaVu Sans, sans-serif\">";
    for (int g = 0; g <= 4; ++g) {
        const int gy = kTop + kHeight - g * kHeight / 4;
        svg += "<line x1=\"" + number(kLeft) + "\" x2=\"" + number(width - kRight) + "\" y1=\"" + number(gy) +
               "\" y2=\"" + number(gy) + "\" stroke=\"#dddddd\"/>";
        svg += "<text x=\"" + number(kLeft - 4) + "\" y=\"" + number(gy + 4) +
               "\" text-anchor=\"end\" fill=\"#3a78c3\">" + number(packStep * g) + "</text>";
        svg += "<text x=\"" + number(width - kRight + 4) + "\" y=\"" + number(gy + 4) + "\" fill=\"#b05f12\">" +
               stats::MinutesText(static_cast<std::int32_t>(idleStep * g)) + "</text>";
    }
    const int labelEvery = (40 + slot - 1) / slot;  // a date label needs about 40 units
    std::string idle;
    for (int i = 0; i < days; ++i) {
        const auto& row = line.days[static_cast<std::size_t>(i)];
        const std::int64_t packs = row[stats::Figure::Packs].whole, idleMinutes = row[stats::Figure::IdleTime].whole;
        const int x = kLeft + i * slot;
        const int top = y(std::max<std::int64_t>(0, packs), packTop);
        svg += "<rect x=\"" + number(x + 1) + "\" y=\"" + number(top) + "\" width=\"" + number(std::max(1, slot - 2)) +
               "\" height=\"" + number(kTop + kHeight - top) + "\" fill=\"#3a78c3\"><title>" + dateText(row.date) +
               ": " + number(packs) + " упак, простои " + stats::MinutesText(static_cast<std::int32_t>(idleMinutes)) +
               "</title></rect>";
        idle += (i ? " " : "") + number(x + slot / 2) + "," + number(y(idleMinutes, idleTop));
        if (i % labelEvery == 0) {
            svg += "<text x=\"" + number(x + slot / 2) + "\" y=\"" + number(kTop + kHeight + 14) +
                   "\" text-anchor=\"middle\">" + dateText(row.date).substr(0, 5) + "</text>";
        }
    }
    svg += "<polyline points=\"" + idle + "\" fill=\"none\" stroke=\"#d9822b\" stroke-width=\"2\"/>";
    for (int i = 0; i < days; ++i) {
        const auto& row = line.days[static_cast<std::size_t>(i)];
        svg += "<circle cx=\"" + number(kLeft + i * slot + slot / 2) + "\" cy=\"" +
               number(y(row[stats::Figure::IdleTime].whole, idleTop)) + "\" r=\"2.5\" fill=\"#d9822b\"/>";
    }
    return svg + "</svg>";
}

std::string historyPageHtml(const history::Report& report, const std::string& assetQuery,
                            const std::string& linkQuery) {
    const auto& request = report.request;
    const auto& shift = request.shift;
    const std::string period = dateText(request.firstDay) + " – " + dateText(request.lastDay);
    std::string html = head("История смен " + period, assetQuery);
    html += "<header><h1>История смен</h1><p class=\"period\">" + period + ", смена " + shift.fromText + "–" +
            shift.toText + "</p>\n";
    // What a printed page needs to be billed from: the document, the parties, what a night
    // row's date is, and when it was made (the figures of a running shift are of that moment).
    html += "<p class=\"document\">" +
            htmlText(std::string(StatementTexts::kNumber) + " " + history::documentNumber(report) + " — " +
                     history::periodInWords(request)) +
            "</p>\n";
    const auto facts = history::partyFacts(report.parties);
    if (!facts.empty()) {
        html += "<dl class=\"parties\">";
        for (const auto& [name, value] : facts)
            html += "<dt>" + htmlText(name) + "</dt><dd>" + htmlText(value) + "</dd>";
        html += "</dl>\n";
    }
    if (const std::string note = history::rowDateNote(request); !note.empty())
        html += "<p class=\"row-date\">" + htmlText(note) + "</p>\n";
    html += "<p class=\"made\">" + std::string(StatementTexts::kMade) + " " + history::minuteDateTimeText(report.made) +
            "</p>\n<nav>";
    const uchet::CalendarDate before = firstOfMonth(request.firstDay).addDays(-1);
    const uchet::CalendarDate after = lastOfMonth(request.lastDay).addDays(1);
    html += link(historyLink(firstOfMonth(before), before, shift) + linkQuery,
                 "◀ " + std::string(history::monthName(before.month)));
    html += link(historyLink(after, lastOfMonth(after), shift) + linkQuery,
                 std::string(history::monthName(after.month)) + " ▶");
    const std::string query = "?from=" + uchet::isoDateText(request.firstDay) +
                              "&to=" + uchet::isoDateText(request.lastDay) + "&shift=" + shift.text() + linkQuery;
    html += link("/history.xlsx" + query, "Скачать xlsx");
    html += link("/history.csv" + query, "Скачать CSV");
    html += link("/api/v1/history" + query, "JSON");
    html += link("/" + assetQuery, "Табло");
    html += "</nav></header>\n";

    const auto& lines = stats::lineSpecs();
    for (const auto& line : report.lines) {
        const auto& lineSpec = lines[line.line];
        html += "<section class=\"line\" id=\"line-" + std::string(lineSpec.TablePrefix) + "\"><h2>" +
                htmlText(lineSpec.LineCaption) +
                "</h2>\n<p class=\"legend\"><span><span class=\"swatch packs\"></span>"
                "упаковки за смену (левая шкала)</span><span><span class=\"swatch idle-time\"></span>простои, ч:мин "
                "(правая шкала)</span></p>\n" +
                historyChartSvg(line) + "\n";
        html += "<div class=\"table-wrap\"><table class=\"history-table\" data-line=\"" +
                htmlText(lineSpec.LineCaption) + "\"><thead><tr>";
        html += "<th>" + htmlText(StatementTexts::kDate) + "</th>";
        for (const std::string& column : history::statementHeadings()) html += "<th>" + htmlText(column) + "</th>";
        html += "</tr></thead>\n<tbody>\n";
        for (const auto& row : line.days) {
            // A shift still under way says so, lest its figures of the moment pass for the shift's.
            html +=
                std::string(row.complete ? "<tr>" : "<tr class=\"running\">") + "<td>" +
                link(shiftLink(row.date, shift) + linkQuery, dateText(row.date)) +
                (row.complete ? ""
                              : " <span class=\"running-label\">" + std::string(StatementTexts::kRunning) + "</span>") +
                "</td>" + figureCellsHtml(row) + "</tr>\n";
        }
        html += "</tbody>\n<tfoot><tr><th>" + std::string(StatementTexts::kTotals) + "</th>" +
                figureCellsHtml(line.totals) + "</tr></tfoot></table></div>\n" + productsTableHtml(line) +
                "</section>\n";
    }
    html +=
        "<p class=\"empty\">Итоги — точные суммы значений строк; средняя производительность — по всем минутам "
        "периода. Цифры каждой строки — те, что табло показало в конце смены, по тарифам того дня; у смены, "
        "что ещё идёт, — на эту минуту. Дни, чья смена ещё не началась, не показаны. В разбивке по продукции "
        "сумма строки — упаковки × тариф (дал — упаковки × объём / 10), отсечённые до копеек один раз на строку, "
        "а итог линии — сумма значений смен, каждое отсечено отдельно: поэтому они могут разойтись на копейки, "
        "и разница показана.</p>\n";
    return html + "</body></html>\n";
}

std::string timelineSvg(const history::ShiftDetail& detail, std::size_t line, int momentCell) {
    constexpr int kLeft = 44, kCell = 10, kRow = 16, kTop = 16;
    const int cells = detail.cellCount();
    const int firstMinute = uchet::minuteOfDay(detail.shift.fromText);
    // One row per hour of the clock, so that a minute sits under its minute of the hour.
    const int rows = (firstMinute % 60 + cells + 59) / 60;
    const int width = kLeft + 60 * kCell + 4, height = kTop + rows * kRow + 4;
    std::string svg =
        "<svg class=\"timeline\" width=\"" + number(width) + "\" height=\"" + number(height) + "\" viewBox=\"0 0 " +
        number(width) + " " + number(height) +
        "\" role=\"img\" aria-label=\"Минуты смены\" font-size=\"11\" font-family=\"DejaVu Sans, sans-serif\">";
    // Idle minutes are hatched as well as red, so that they stand apart from the work minutes in
    // grey print and to readers who cannot tell red from green.
    const std::string hatch = "idle-hatch-" + std::string(stats::lineSpecs()[line].TablePrefix);
    svg +=
        "<defs><pattern id=\"" + hatch +
        "\" patternUnits=\"userSpaceOnUse\" width=\"4\" height=\"4\"><rect width=\"4\" height=\"4\" fill=\"" +
        lookOf(history::MinuteClass::Idle).fill +
        "\"/><path d=\"M-1,1 l2,-2 M0,4 l4,-4 M3,5 l2,-2\" stroke=\"#ffffff\" stroke-width=\"1.3\"/></pattern></defs>";
    for (int m = 0; m < 60; m += 10)
        svg += "<text x=\"" + number(kLeft + m * kCell) + "\" y=\"11\">:" + (m ? number(m) : "00") + "</text>";
    const auto& minutes = detail.lines[line].cells;
    for (int r = 0; r < rows; ++r) {
        const int hour = (firstMinute / 60 + r) % 24;
        svg += "<text x=\"" + number(kLeft - 6) + "\" y=\"" + number(kTop + r * kRow + 11) + "\" text-anchor=\"end\">" +
               history::minuteText(hour * 60) + "</text>";
    }
    for (int cell = 0; cell < cells; ++cell) {
        const int offset = firstMinute % 60 + cell;
        const history::MinuteClass kind = minutes[static_cast<std::size_t>(cell)];
        const bool current = cell == momentCell && detail.running;
        const ClassLook look = current && kind == history::MinuteClass::NoRecord ? kCurrentLook : lookOf(kind);
        const std::string fill = kind == history::MinuteClass::Idle ? "url(#" + hatch + ")" : std::string(look.fill);
        // The minute under way is outlined, whatever its record says so far.
        svg += "<rect x=\"" + number(kLeft + offset % 60 * kCell) + "\" y=\"" + number(kTop + offset / 60 * kRow) +
               "\" width=\"" + number(kCell - 1) + "\" height=\"" + number(kRow - 2) + "\" fill=\"" + fill +
               "\" class=\"minute " + look.css + (current ? " under-way\" stroke=\"#000000\" stroke-width=\"1.5" : "") +
               "\"><title>" + detail.cellTime(cell) + " " + look.name + (current ? ", минута идёт" : "") +
               "</title></rect>";
    }
    return svg + "</svg>";
}

// The stops' total row: their minutes, and the lost profit of the whole shift as the board shows it.
std::string stopsTotalHtml(const history::LineShiftDetail& line) {
    int minutes = 0;
    for (const auto& s : line.stops) minutes += s.minutes;
    return "<tfoot><tr><th colspan=\"2\">Итого за смену</th><td class=\"number\">" + number(minutes) +
           "</td><td class=\"number\">" + htmlText(line.figures.texts[kLostProfitFigure]) + "</td></tr></tfoot>";
}

// Why the rows need not add up to the total, said only when they do not: each row is cut after
// the kopecks as the board cuts, and so is the shift's figure, once, over all its idle records.
std::string stopsNoteHtml(const history::LineShiftDetail& line) {
    history::Hundredths rows;
    for (const auto& s : line.stops) rows += history::cutHundredths(s.LostProfit);
    const history::Hundredths total = history::cutHundredths(line.figures.totals.LostProfit);
    if (rows == total) return {};
    std::string note = "<p class=\"note\">Сумма строк — " + history::hundredthsText(rows, ',') + ", итог — " +
                       history::hundredthsText(total, ',') +
                       ": упущенная выгода каждого простоя отсечена после копеек отдельно, а итог смены — один "
                       "раз, по всем её минутам простоя, как на табло, поэтому сумма строк может расходиться с "
                       "ним на копейку на каждый простой";
    if (line.idleOutsideStops > 0) {
        note += "; кроме того, в итог входят записи простоя, которых нет в строках (" + number(line.idleOutsideStops) +
                "): в минуту, где есть и счёт или смена продукта, или со временем не из минут смены";
    }
    return note + ".</p>\n";
}

std::string shiftPageHtml(const history::ShiftDetail& detail, const uchet::LocalDateTime& moment,
                          const std::string& assetQuery, const std::string& linkQuery) {
    const auto& shift = detail.shift;
    const std::string title = "Смена " + shift.fromText + "–" + shift.toText + ", " + dateText(detail.date);
    std::string html = head(title, assetQuery);
    // A shift under way says so beside its title, lest its figures of the moment pass for the shift's.
    html +=
        "<header><h1>" + htmlText(title) +
        (detail.running ? " <span class=\"running-label\">" + std::string(StatementTexts::kRunning) + "</span>" : "") +
        "</h1><p class=\"period\">";
    html += shift.overnight() ? "с " + dateText(detail.date.addDays(-1)) + " " + shift.fromText + " по " +
                                    dateText(detail.date) + " " + shift.toText
                              : dateText(detail.date) + " с " + shift.fromText + " по " + shift.toText;
    html += "</p>\n";
    // The moment the figures are from: a running shift's are of this minute, an ended one's of
    // its end.
    const int momentCell = history::cellOfMoment(detail, moment);
    const std::string made = history::minuteDateTimeText(moment);
    html += "<p class=\"moment\">";
    if (detail.running)
        html += "Цифры — на " + made + ", смена идёт";
    else if (momentCell < 0)
        html += "Смена ещё не началась; страница составлена " + made;
    else
        html +=
            "Цифры — на конец смены, " + dateText(detail.date) + " " + shift.toText + "; страница составлена " + made;
    html += "</p>\n<nav>";
    html += link(shiftLink(detail.date.addDays(-1), shift) + linkQuery, "◀ предыдущий день");
    html += link(shiftLink(detail.date.addDays(1), shift) + linkQuery, "следующий день ▶");
    html +=
        link(historyLink(firstOfMonth(detail.date), lastOfMonth(detail.date), shift) + linkQuery, "История за месяц");
    html += link("/" + assetQuery, "Табло");
    html += "</nav>\n<p class=\"legend\">";
    const bool anyToCome = std::any_of(detail.lines.begin(), detail.lines.end(), [](const auto& line) {
        return std::find(line.cells.begin(), line.cells.end(), history::MinuteClass::NotYet) != line.cells.end();
    });
    for (const auto c : {history::MinuteClass::Working, history::MinuteClass::Idle, history::MinuteClass::Changeover,
                         history::MinuteClass::NoRecord, history::MinuteClass::NotYet}) {
        if (c == history::MinuteClass::NotYet && detail.running)
            html += "<span><span class=\"swatch current\"></span>" + std::string(kCurrentLook.name) + "</span>";
        if (c == history::MinuteClass::NotYet && !anyToCome) continue;
        const ClassLook look = lookOf(c);
        html += "<span><span class=\"swatch " + std::string(look.css) + "\"></span>" + look.name + "</span>";
    }
    html += "</p></header>\n";

    const auto& lines = stats::lineSpecs();
    for (std::size_t i = 0; i < detail.lines.size(); ++i) {
        const auto& line = detail.lines[i];
        const auto& lineSpec = lines[i];
        html += "<section class=\"line\" id=\"line-" + std::string(lineSpec.TablePrefix) + "\"><h2>" +
                htmlText(lineSpec.LineCaption) + "</h2>\n";
        html += "<div class=\"table-wrap\"><table class=\"figures\"><tbody>";
        for (std::size_t f = 0; f < stats::kFigureCount; ++f) {
            html += "<tr><th>" + std::string(stats::figureSpecs()[f].boardCaption) +
                    "</th><td class=\"number\" data-label=\"" + std::string(lineSpec.FigureLabels[f]) + "\">" +
                    htmlText(line.figures.texts[f]) + "</td></tr>";
        }
        html += "</tbody></table></div>\n<h3>Минуты смены</h3>\n" + timelineSvg(detail, i, momentCell) + "\n";

        html += "<h3>Продукция</h3>\n";
        if (line.products.empty()) {
            html += "<p class=\"empty\">Записей нет.</p>\n";
        } else {
            html +=
                "<div class=\"table-wrap\"><table class=\"products\"><thead><tr><th>Код</th><th>Наименование</th>"
                "<th>Упаковки</th><th>Минут</th></tr></thead><tbody>";
            for (const auto& p : line.products) {
                html += "<tr><td class=\"number\">" + number(p.Kod) + "</td><td>" + htmlText(p.name) +
                        "</td><td class=\"number\">" + number(p.Packs) + "</td><td class=\"number\">" +
                        number(p.minutes) + "</td></tr>";
            }
            html += "</tbody></table></div>\n";
        }

        html += "<h3>Простои</h3>\n";
        if (line.stops.empty()) {
            html += "<p class=\"empty\">Простоев нет.</p>\n";
        } else {
            html +=
                "<div class=\"table-wrap\"><table class=\"stops\"><thead><tr><th>С</th><th>По</th><th>Минут</th>"
                "<th>Упущенная выгода, руб</th></tr></thead><tbody>";
            for (const auto& s : line.stops) {
                html += "<tr><td>" + s.fromText + "</td><td>" + s.toText + "</td><td class=\"number\">" +
                        number(s.minutes) + "</td><td class=\"number\">" + htmlText(s.lostProfitText) + "</td></tr>";
            }
            html += "</tbody>\n" + stopsTotalHtml(line) + "</table></div>\n" + stopsNoteHtml(line);
        }
        html += "</section>\n";
    }
    return html + "</body></html>\n";
}

}  // namespace web
