// The statement as a workbook the accountant opens without an import, checks and prints: typed
// cells; «Итого» over both lines; a sheet per line so that every column of a sheet sums to that
// line's totals; «Продукция и тарифы», from which the sum payable can be worked out by hand;
// every sheet set up to print on A4.
#include <algorithm>
#include <array>
#include <tuple>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include <xlsxwriter.h>

#include "core/formats.h"
#include "core/path_text.h"
#include "history/workbook_scratch.h"
#include "history/report_formats.h"
#include "stats/bottling_lines.h"
#include "stats/window_texts.h"

namespace history {

namespace {

using C = ReportColumns;

// A statement is at most two lines of kMaxDays rows, some tens of kilobytes: anything near
// this is a fault, not a report.
constexpr std::uintmax_t kMaxWorkbookBytes = 16u << 20;

void check(lxw_error error) {
    if (error != LXW_NO_ERROR)
        throw std::runtime_error(std::string("cannot write the workbook: ") + lxw_strerror(error));
}

// Characters, not bytes: the headings are Cyrillic.
using stats::characterCount;

// Calls `take` with the length in characters of each word of a heading, in order.
template <typename TakeWord>
void forEachWordLength(std::string_view text, TakeWord take) {
    while (!text.empty()) {
        const std::size_t end = std::min(text.find(' '), text.size());
        take(characterCount(text.substr(0, end)));
        text.remove_prefix(std::min(end + 1, text.size()));
    }
}

// Lines a heading takes when wrapped at `width` characters, word by word.
std::size_t wrappedLines(std::string_view text, std::size_t width) {
    std::size_t lines = 1, used = 0;
    forEachWordLength(text, [&](std::size_t word) {
        if (used > 0 && used + 1 + word > width) {
            ++lines;
            used = word;
        } else {
            used += (used > 0) + word;
        }
    });
    return lines;
}

// The length in characters of a heading's longest word: no column is narrower.
std::size_t longestWord(std::string_view text) {
    std::size_t longest = 0;
    forEachWordLength(text, [&](std::size_t word) { longest = std::max(longest, word); });
    return longest;
}

enum Column : lxw_col_t {
    kLine,
    kDate,
    kShift,
    kPacks,
    kDecalitres,
    kPayable,
    kWork,
    kIdle,
    kLostProfit,
    kAverage,
    kState,
    kColumns
};

// A spreadsheet's number keeps 15 significant digits. A figure with more (only an absurd tariff
// makes one) is written as the text of all its digits, which the sheet shows whole, instead of a
// number that would read as another figure.
constexpr std::size_t kNumberDigits = 15;
bool fitsANumber(const Hundredths& figure) { return figure.significantDigits() <= kNumberDigits; }

// The money and volume columns, with the row's figure each holds.
struct HundredthsColumn {
    lxw_col_t column;
    Hundredths ReportRow::*figure;
};

constexpr HundredthsColumn kHundredthsColumns[] = {{kDecalitres, &ReportRow::decalitreHundredths},
                                                   {kPayable, &ReportRow::payableHundredths},
                                                   {kLostProfit, &ReportRow::lostProfitHundredths}};

// Whether a line sheet's column holds numbers only, so that its totals are its SUM.
bool columnSums(const LineReport& line, Hundredths ReportRow::*figure) {
    bool numbers = fitsANumber(line.totals.*figure);
    for (const ReportRow& day : line.days) numbers = numbers && fitsANumber(day.*figure);
    return numbers;
}

const char* const kHeadings[kColumns] = {C::kLine, C::kDate, C::kShift,      C::kPacks,   C::kDecalitres, C::kPayable,
                                         C::kWork, C::kIdle, C::kLostProfit, C::kAverage, C::kState};

// A line sheet's rows: the title, the headings, the days from kFirstDayRow on, then the totals.
constexpr lxw_row_t kTitleRow = 0, kHeadingRow = 1, kFirstDayRow = 2;

// Excel's format codes, the same in every locale; Calc under ru_RU shows «541 156,99» and
// "[ч]:мм".
constexpr const char* kGroupedHundredths = "#,##0.00";
constexpr const char* kDuration = "[h]:mm";

// One look of a row (a finished day, a running one, the totals) for each kind of cell.
struct RowFormats {
    lxw_format* text;
    lxw_format* date;
    lxw_format* integer;
    lxw_format* hundredths;
    lxw_format* duration;
    lxw_format* general;  // a volume or a tariff, every digit it has
};

RowFormats makeRowFormats(lxw_workbook* workbook, void (*look)(lxw_format*)) {
    const auto make = [&](const char* numberFormat) {
        lxw_format* format = workbook_add_format(workbook);
        if (numberFormat) format_set_num_format(format, numberFormat);
        if (look) look(format);
        return format;
    };
    RowFormats formats{make(nullptr),   make("dd.mm.yyyy"), make("0"), make(kGroupedHundredths),
                       make(kDuration), make("General")};
    // Centred, a date keeps apart from the text column beside it.
    format_set_align(formats.date, LXW_ALIGN_CENTER);
    return formats;
}

void runningLook(lxw_format* format) {
    format_set_italic(format);
    format_set_bg_color(format, 0xFFF2CC);
}

void totalsLook(lxw_format* format) {
    format_set_bold(format);
    format_set_top(format, LXW_BORDER_THIN);
}

// A day as a spreadsheet's minutes: a fraction of a day, which "[h]:mm" shows and SUM adds.
double days(std::int64_t minutes) { return static_cast<double>(minutes) / 1440.0; }

std::string columnLetter(lxw_col_t column) { return std::string(1, static_cast<char>('A' + column)); }
// "D35" for the 0-based row 34.
std::string cellName(lxw_col_t column, lxw_row_t row) { return columnLetter(column) + std::to_string(row + 1); }
// A cell of another sheet: "'ПЭТ-12'!D35" (the names hold a dash or a space).
std::string sheetCell(const std::string& sheet, lxw_col_t column, lxw_row_t row) {
    return "'" + sheet + "'!" + cellName(column, row);
}

std::string lineCaption(const LineReport& line) { return std::string(stats::lineSpecs()[line.line].LineCaption); }
// The row of a line sheet that holds its totals.
lxw_row_t totalsRowOf(const LineReport& line) { return kFirstDayRow + static_cast<lxw_row_t>(line.days.size()); }

std::string dateTimeText(const uchet::LocalDateTime& at) {
    const auto& t = at.time;
    const auto two = [](int v) {
        return std::string(1, static_cast<char>('0' + v / 10)) + static_cast<char>('0' + v % 10);
    };
    return uchet::boardFormats().dateText(at.date) + " " + two(t.hour) + ":" + two(t.minute);
}

// What every sheet shares: the formats, the print setup's texts.
struct Book {
    lxw_workbook* workbook;
    RowFormats plain, running, totals;
    lxw_format* heading;
    lxw_format* title;
    lxw_format* label;   // the names of «Итого»'s facts
    std::string shift;   // "08:00-20:30", as in the CSV's column
    std::string period;  // "с 01.12.2026 по 31.12.2026, смена 08:00–20:30"
    std::string header;  // the page header: the lines and the period
    std::string footer;  // the page number of pages and the moment the statement was made
};

// A4 landscape, one page wide and as many tall as the rows need, the title and the headings on
// every page, the header and footer of the statement.
void setUpPages(const Book& book, lxw_worksheet* sheet, lxw_row_t headingRow) {
    worksheet_set_paper(sheet, 9);  // A4
    worksheet_set_landscape(sheet);
    worksheet_fit_to_pages(sheet, 1, 0);
    check(worksheet_repeat_rows(sheet, 0, headingRow));
    check(worksheet_set_header(sheet, book.header.c_str()));
    check(worksheet_set_footer(sheet, book.footer.c_str()));
    worksheet_freeze_panes(sheet, headingRow + 1, 0);
}

lxw_worksheet* addSheet(const Book& book, const std::string& name) {
    lxw_worksheet* sheet = workbook_add_worksheet(book.workbook, name.c_str());
    if (!sheet) throw std::runtime_error("cannot add the sheet " + name);
    return sheet;
}

// Column widths from the texts a column shows (the longest word of a heading at least), and
// the heading row as tall as its wrapped headings.
void fitColumns(lxw_worksheet* sheet, const std::vector<std::vector<std::string>>& rows,
                const std::vector<std::string>& headings, lxw_row_t headingRow, lxw_format* heading) {
    std::vector<std::size_t> widths(headings.size(), 0);
    for (const auto& cells : rows)
        for (std::size_t c = 0; c < cells.size() && c < widths.size(); ++c)
            widths[c] = std::max(widths[c], characterCount(cells[c]));
    std::size_t headingLines = 1;
    for (std::size_t c = 0; c < widths.size(); ++c) {
        widths[c] = std::max<std::size_t>(std::max(widths[c], longestWord(headings[c])) + 2, 10);
        headingLines = std::max(headingLines, wrappedLines(headings[c], widths[c] - 1));
        const auto column = static_cast<lxw_col_t>(c);
        check(worksheet_set_column(sheet, column, column, static_cast<double>(widths[c]), nullptr));
    }
    check(worksheet_set_row(sheet, headingRow, 15.0 * static_cast<double>(headingLines), heading));
}

// A figure's text as a grouped format shows it: a space every three digits.
std::string grouped(const std::string& text) {
    const std::size_t end = std::min(text.find(','), text.size());
    const std::size_t begin = !text.empty() && text.front() == '-' ? 1 : 0;
    std::string out = text.substr(0, begin);
    for (std::size_t i = begin; i < end; ++i) {
        if (i > begin && (end - i) % 3 == 0) out += ' ';
        out += text[i];
    }
    return out + text.substr(end);
}

void writeTitle(const Book& book, lxw_worksheet* sheet, const std::string& title) {
    check(worksheet_write_string(sheet, kTitleRow, 0, title.c_str(), book.title));
    check(worksheet_set_row(sheet, kTitleRow, 20.0, nullptr));
}

// A money or volume figure: the formula with the figure stored as its result, or the plain
// number without a formula, where a spreadsheet's number holds it; else the text of all its
// digits (and a formula over it would not hold the figure either).
void writeHundredths(lxw_worksheet* sheet, lxw_row_t row, lxw_col_t column, const Hundredths& figure,
                     const std::string& formula, lxw_format* format) {
    if (!fitsANumber(figure))
        check(worksheet_write_string(sheet, row, column, hundredthsText(figure, ',').c_str(), format));
    else if (formula.empty())
        check(worksheet_write_number(sheet, row, column, figure.units(), format));
    else
        check(worksheet_write_formula_num(sheet, row, column, formula.c_str(), format, figure.units()));
}

class LineSheet {
public:
    LineSheet(const Book& book, const LineReport& line)
        : caption_(lineCaption(line)), shift_(book.shift), worksheet_(addSheet(book, caption_)) {
        // A column's totals are its SUM only where every figure in it is a number.
        for (const auto& [column, figure] : kHundredthsColumns) summed_[column] = columnSums(line, figure);
        writeTitle(book, worksheet_, caption_ + " — выработка " + book.period);
        for (lxw_col_t c = 0; c < kColumns; ++c)
            check(worksheet_write_string(worksheet_, kHeadingRow, c, kHeadings[c], book.heading));
        lxw_row_t row = kFirstDayRow;
        for (const ReportRow& day : line.days)
            writeRow(row++, day, day.complete ? book.plain : book.running, Kind::Day);
        writeRow(row, line.totals, book.totals, line.days.empty() ? Kind::TotalsOfNone : Kind::Totals);
        setUpPages(book, worksheet_, kHeadingRow);
        std::vector<std::vector<std::string>> shown;
        const auto cells = [&](const std::string& date, const ReportRow& r) {
            std::vector<std::string> texts = {caption_, date, shift_};
            for (std::string& cell : figureCells(r)) texts.push_back(grouped(cell));
            texts.emplace_back(stateText(r));
            shown.push_back(std::move(texts));
        };
        for (const ReportRow& day : line.days) cells(uchet::boardFormats().dateText(day.date), day);
        cells(C::kTotals, line.totals);
        fitColumns(worksheet_, shown, std::vector<std::string>(std::begin(kHeadings), std::end(kHeadings)), kHeadingRow,
                   book.heading);
    }

private:
    // A period with no day begun yet has totals of zero and no rows to sum.
    enum class Kind { Day, Totals, TotalsOfNone };

    void writeRow(lxw_row_t row, const ReportRow& figures, const RowFormats& f, Kind kind) {
        const bool sums = kind == Kind::Totals;
        check(worksheet_write_string(worksheet_, row, kLine, caption_.c_str(), f.text));
        if (kind != Kind::Day) {
            check(worksheet_write_string(worksheet_, row, kDate, C::kTotals, f.text));
        } else {
            lxw_datetime date{figures.date.year, figures.date.month, figures.date.day, 0, 0, 0};
            check(worksheet_write_datetime(worksheet_, row, kDate, &date, f.date));
        }
        check(worksheet_write_string(worksheet_, row, kShift, shift_.c_str(), f.text));
        const auto put = [&](lxw_col_t column, double value, lxw_format* format) {
            if (!sums) return check(worksheet_write_number(worksheet_, row, column, value, format));
            // The totals as the column's SUM, with our exact sum stored as its value.
            const std::string formula =
                "=SUM(" + cellName(column, kFirstDayRow) + ":" + cellName(column, row - 1) + ")";
            check(worksheet_write_formula_num(worksheet_, row, column, formula.c_str(), format, value));
        };
        put(kPacks, static_cast<double>(figures.Packs), f.integer);
        put(kWork, days(figures.WorkMinutes), f.duration);
        put(kIdle, days(figures.IdleMinutes), f.duration);
        for (const auto& [column, member] : kHundredthsColumns) {
            const Hundredths& figure = figures.*member;
            if (fitsANumber(figure) && (!sums || summed_[column])) {
                put(column, figure.units(), f.hundredths);
            } else {
                check(
                    worksheet_write_string(worksheet_, row, column, hundredthsText(figure, ',').c_str(), f.hundredths));
            }
        }
        // The period's average is over its minutes, not a sum of the rows': a plain value.
        if (figures.averagePerHour)
            check(worksheet_write_number(worksheet_, row, kAverage, static_cast<double>(*figures.averagePerHour),
                                         f.integer));
        else
            check(worksheet_write_blank(worksheet_, row, kAverage, f.integer));
        check(worksheet_write_string(worksheet_, row, kState, stateText(figures), f.text));
    }

    std::string caption_;
    std::string shift_;
    lxw_worksheet* worksheet_;
    std::array<bool, kColumns> summed_{};
};

// «Итого»: both lines' totals side by side and their sum, as formulas over the line sheets'
// totals rows with the values stored, and what the statement covers.
void writeTotalsSheet(const Book& book, const Report& report) {
    lxw_worksheet* sheet = addSheet(book, C::kTotals);
    writeTitle(book, sheet, "Выработка линий розлива " + book.period);
    const auto& formats = uchet::boardFormats();
    const bool anyDay = std::any_of(report.lines.begin(), report.lines.end(),
                                    [](const LineReport& line) { return !line.days.empty(); });
    const std::string running = report.holdsRunningShift() ? "включена: её цифры — на момент составления"
                                : anyDay ? "не включена: все смены периода завершены"
                                         : "не включена: ни одна смена периода ещё не началась";
    const std::string made = dateTimeText(report.made);
    const std::string periodText =
        "с " + formats.dateText(report.request.firstDay) + " по " + formats.dateText(report.request.lastDay);
    const std::string window = report.request.shift.fromText + "–" + report.request.shift.toText;
    const std::vector<std::pair<const char*, std::string>> about = {{"Период", periodText},
                                                                    {"Смена", window},
                                                                    {"Смена, что ещё идёт", running},
                                                                    {"Составлено", made}};
    lxw_row_t row = 1;
    for (const auto& [name, value] : about) {
        check(worksheet_write_string(sheet, row, 0, name, book.label));
        check(worksheet_write_string(sheet, row, 1, value.c_str(), book.plain.text));
        ++row;
    }
    const lxw_row_t headingRow = row + 1;
    const std::vector<std::string> headings = {"Показатель", lineCaption(report.lines[0]), lineCaption(report.lines[1]),
                                               "Обе линии"};
    for (std::size_t c = 0; c < headings.size(); ++c)
        check(worksheet_write_string(sheet, headingRow, static_cast<lxw_col_t>(c), headings[c].c_str(), book.heading));

    std::vector<std::vector<std::string>> shown;
    for (const auto& [name, value] : about) shown.push_back({name, ""});
    ReportRow both;  // the lines' sums, exact in hundredths
    for (const LineReport& line : report.lines) {
        both.Packs += line.totals.Packs;
        both.decalitreHundredths += line.totals.decalitreHundredths;
        both.payableHundredths += line.totals.payableHundredths;
        both.lostProfitHundredths += line.totals.lostProfitHundredths;
        both.WorkMinutes += line.totals.WorkMinutes;
        both.IdleMinutes += line.totals.IdleMinutes;
    }
    const auto lineCell = [&](const LineReport& line, Column column) {
        return "=" + sheetCell(lineCaption(line), column, totalsRowOf(line));
    };
    const auto bothCell = [&](lxw_row_t at) { return "=" + cellName(1, at) + "+" + cellName(2, at); };
    row = headingRow + 1;
    // Packs and durations: numbers always.
    const std::pair<Column, lxw_format*> counted[] = {{kPacks, book.plain.integer}};
    for (const auto& [column, format] : counted) {
        check(worksheet_write_string(sheet, row, 0, C::kPacks, book.plain.text));
        for (std::size_t l = 0; l < report.lines.size(); ++l)
            check(worksheet_write_formula_num(sheet, row, static_cast<lxw_col_t>(1 + l),
                                              lineCell(report.lines[l], column).c_str(), format,
                                              static_cast<double>(report.lines[l].totals.Packs)));
        check(
            worksheet_write_formula_num(sheet, row, 3, bothCell(row).c_str(), format, static_cast<double>(both.Packs)));
        shown.push_back(
            {C::kPacks, std::to_string(both.Packs), std::to_string(both.Packs), std::to_string(both.Packs)});
        ++row;
    }
    const std::pair<const char*, std::size_t> money[] = {{C::kDecalitres, 0}, {C::kPayable, 1}, {C::kLostProfit, 2}};
    for (const auto& [caption, index] : money) {
        const auto& [column, figure] = kHundredthsColumns[index];
        check(worksheet_write_string(sheet, row, 0, caption, book.plain.text));
        bool allNumbers = true;
        for (std::size_t l = 0; l < report.lines.size(); ++l) {
            const LineReport& line = report.lines[l];
            const bool sums = columnSums(line, figure);
            allNumbers = allNumbers && sums;
            writeHundredths(sheet, row, static_cast<lxw_col_t>(1 + l), line.totals.*figure,
                            sums ? lineCell(line, static_cast<Column>(column)) : "", book.plain.hundredths);
        }
        writeHundredths(sheet, row, 3, both.*figure, allNumbers ? bothCell(row) : "", book.plain.hundredths);
        const std::string text = grouped(hundredthsText(both.*figure, ','));
        shown.push_back({caption, text, text, text});
        ++row;
    }
    const std::pair<const char*, std::int64_t ReportRow::*> durations[] = {{C::kWork, &ReportRow::WorkMinutes},
                                                                           {C::kIdle, &ReportRow::IdleMinutes}};
    for (const auto& [caption, minutes] : durations) {
        const Column column = minutes == &ReportRow::WorkMinutes ? kWork : kIdle;
        check(worksheet_write_string(sheet, row, 0, caption, book.plain.text));
        for (std::size_t l = 0; l < report.lines.size(); ++l)
            check(worksheet_write_formula_num(sheet, row, static_cast<lxw_col_t>(1 + l),
                                              lineCell(report.lines[l], column).c_str(), book.plain.duration,
                                              days(report.lines[l].totals.*minutes)));
        check(worksheet_write_formula_num(sheet, row, 3, bothCell(row).c_str(), book.plain.duration,
                                          days(both.*minutes)));
        ++row;
    }
    setUpPages(book, sheet, headingRow);
    fitColumns(sheet, shown, headings, headingRow, book.heading);
}

enum ProductColumn : lxw_col_t {
    kPLine,
    kPKod,
    kPName,
    kPVolum,
    kPTarif,
    kPStart,
    kPPacks,
    kPDecalitres,
    kPPayable,
    kPColumns
};

using B = BreakdownTexts;
const char* const kProductHeadings[kPColumns] = {C::kLine,       B::kKod,   B::kName,       B::kVolum,  B::kTarif,
                                                 B::kTarifStart, C::kPacks, C::kDecalitres, C::kPayable};

// «Продукция и тарифы»: per line each product at each tariff in force during the period, the
// rows' sums, the line's totals from its sheet and what parts them.
void writeProductsSheet(const Book& book, const Report& report) {
    lxw_worksheet* sheet = addSheet(book, kProductsSheet);
    writeTitle(book, sheet, std::string(kProductsSheet) + " " + book.period);
    for (lxw_col_t c = 0; c < kPColumns; ++c)
        check(worksheet_write_string(sheet, kHeadingRow, c, kProductHeadings[c], book.heading));
    std::vector<std::vector<std::string>> shown;
    lxw_row_t row = kFirstDayRow;
    for (const LineReport& line : report.lines) {
        const std::string caption = lineCaption(line);
        const lxw_row_t first = row;
        for (const ProductRow& p : line.products.rows) {
            const RowFormats& f = book.plain;
            check(worksheet_write_string(sheet, row, kPLine, caption.c_str(), f.text));
            check(worksheet_write_number(sheet, row, kPKod, p.kod, f.integer));
            check(worksheet_write_string(sheet, row, kPName, p.name.c_str(), f.text));
            if (p.volum)
                check(worksheet_write_number(sheet, row, kPVolum, *p.volum, f.general));
            else
                check(worksheet_write_string(sheet, row, kPVolum, B::kNoVolum, f.text));
            check(worksheet_write_number(sheet, row, kPTarif, p.tarif, f.general));
            const std::string start = tarifStartText(p);
            if (p.source == TarifSource::Dated) {
                lxw_datetime date{p.tarifStart.year, p.tarifStart.month, p.tarifStart.day, 0, 0, 0};
                check(worksheet_write_datetime(sheet, row, kPStart, &date, f.date));
            } else {
                check(worksheet_write_string(sheet, row, kPStart, start.c_str(), f.text));
            }
            check(worksheet_write_number(sheet, row, kPPacks, static_cast<double>(p.Packs), f.integer));
            writeHundredths(sheet, row, kPDecalitres, p.decalitreHundredths, "", f.hundredths);
            writeHundredths(sheet, row, kPPayable, p.payableHundredths, "", f.hundredths);
            shown.push_back({caption, std::to_string(p.kod), p.name, p.volum ? "" : B::kNoVolum, "", start,
                             grouped(std::to_string(p.Packs)), grouped(hundredthsText(p.decalitreHundredths, ',')),
                             grouped(hundredthsText(p.payableHundredths, ','))});
            ++row;
        }
        // The rows' sums, the line's totals as its sheet has them, and the difference.
        const ProductSums difference = line.productsDifference();
        const std::array<std::pair<const char*, ProductSums>, 3> sums = {
            std::pair{B::kSum, line.products.sum},
            std::pair{B::kLineTotals,
                      ProductSums{line.totals.Packs, line.totals.decalitreHundredths, line.totals.payableHundredths}},
            std::pair{B::kDifference, difference}};
        const lxw_row_t sumRow = row, lineTotalsRow = row + 1;
        for (std::size_t k = 0; k < sums.size(); ++k, ++row) {
            const RowFormats& f = k == 0 ? book.totals : book.plain;
            check(worksheet_write_string(sheet, row, kPLine, caption.c_str(), f.text));
            for (const lxw_col_t blank : {kPKod, kPVolum, kPTarif, kPStart})
                check(worksheet_write_blank(sheet, row, blank, f.text));
            check(worksheet_write_string(sheet, row, kPName, sums[k].first, f.text));
            check(worksheet_write_formula_num(
                sheet, row, kPPacks,
                (k == 0   ? (first < row ? "=SUM(" + cellName(kPPacks, first) + ":" + cellName(kPPacks, row - 1) + ")"
                                         : std::string("=0"))
                 : k == 1 ? "=" + sheetCell(caption, kPacks, totalsRowOf(line))
                          : "=" + cellName(kPPacks, lineTotalsRow) + "-" + cellName(kPPacks, sumRow))
                    .c_str(),
                f.integer, static_cast<double>(sums[k].second.Packs)));
            const std::array<std::tuple<ProductColumn, Column, Hundredths ProductSums::*>, 2> columns = {
                std::tuple{kPDecalitres, kDecalitres, &ProductSums::decalitreHundredths},
                std::tuple{kPPayable, kPayable, &ProductSums::payableHundredths}};
            for (const auto& [column, lineColumn, member] : columns) {
                // Formulas only over numbers: the rows' figures, the line's totals cell.
                bool rowsAreNumbers = true;
                for (const ProductRow& p : line.products.rows) {
                    const Hundredths& figure =
                        member == &ProductSums::decalitreHundredths ? p.decalitreHundredths : p.payableHundredths;
                    rowsAreNumbers = rowsAreNumbers && fitsANumber(figure);
                }
                rowsAreNumbers = rowsAreNumbers && fitsANumber(line.products.sum.*member);
                Hundredths ReportRow::*lineFigure =
                    lineColumn == kDecalitres ? &ReportRow::decalitreHundredths : &ReportRow::payableHundredths;
                const bool totalsIsNumber = columnSums(line, lineFigure);
                std::string formula;
                if (k == 0 && rowsAreNumbers)
                    formula =
                        first < row ? "=SUM(" + cellName(column, first) + ":" + cellName(column, row - 1) + ")" : "=0";
                else if (k == 1 && totalsIsNumber)
                    formula = "=" + sheetCell(caption, lineColumn, totalsRowOf(line));
                else if (k == 2 && rowsAreNumbers && totalsIsNumber)
                    // Calc's ROUND keeps the difference from showing a double's last bits.
                    formula = "=ROUND(" + cellName(column, lineTotalsRow) + "-" + cellName(column, sumRow) + ",2)";
                writeHundredths(sheet, row, column, sums[k].second.*member, formula, f.hundredths);
            }
            shown.push_back({caption, "", sums[k].first, "", "", "", grouped(std::to_string(sums[k].second.Packs)),
                             grouped(hundredthsText(sums[k].second.decalitreHundredths, ',')),
                             grouped(hundredthsText(sums[k].second.payableHundredths, ','))});
        }
        ++row;  // a blank row between the lines
    }
    setUpPages(book, sheet, kHeadingRow);
    fitColumns(sheet, shown, std::vector<std::string>(std::begin(kProductHeadings), std::end(kProductHeadings)),
               kHeadingRow, book.heading);
}

std::string readBack(const std::filesystem::path& path) {
    const std::uintmax_t size = std::filesystem::file_size(path);
    if (size > kMaxWorkbookBytes)
        throw std::runtime_error("the workbook came out at " + std::to_string(size) + " bytes");
    std::ifstream in(path, std::ios::binary);
    std::string bytes(static_cast<std::size_t>(size), '\0');
    if (!in.read(bytes.data(), static_cast<std::streamsize>(size)))
        throw std::runtime_error("cannot read the workbook back from " + uchet::utf8Of(path));
    return bytes;
}

}  // namespace

std::string xlsxReport(const Report& report) {
    const PrivateDirectory directory;
    const std::filesystem::path file = directory.path() / "report.xlsx";
    std::string tmpdir = uchet::utf8Of(directory.path());
    lxw_workbook_options options{};
    options.tmpdir = tmpdir.data();
    {
        // libxlsxwriter dates core.xml with plain gmtime() in workbook_close, whose result is one
        // static struct for the whole process; uchet-web builds workbooks on two worker threads,
        // so one workbook is built at a time (they are tens of kilobytes: the wait is nothing).
        static std::mutex oneWorkbookAtATime;
        const std::lock_guard lock(oneWorkbookAtATime);
        const CLocaleOnThisThread cLocale;
        lxw_workbook* workbook = workbook_new_opt(uchet::utf8Of(file).c_str(), &options);
        if (!workbook) throw std::runtime_error("cannot start a workbook in " + tmpdir);
        try {
            const auto& formats = uchet::boardFormats();
            const ShiftHours& shift = report.request.shift;
            const std::string period = "с " + formats.dateText(report.request.firstDay) + " по " +
                                       formats.dateText(report.request.lastDay) + ", смена " + shift.fromText + "–" +
                                       shift.toText;
            std::string title = "Выработка линий розлива " + period;
            lxw_doc_properties properties{};
            properties.title = title.data();
            check(workbook_set_properties(workbook, &properties));
            Book book{workbook,
                      makeRowFormats(workbook, nullptr),
                      makeRowFormats(workbook, runningLook),
                      makeRowFormats(workbook, totalsLook),
                      workbook_add_format(workbook),
                      workbook_add_format(workbook),
                      workbook_add_format(workbook),
                      shift.text(),
                      period,
                      "",
                      ""};
            format_set_bold(book.label);
            format_set_bold(book.heading);
            format_set_text_wrap(book.heading);
            format_set_align(book.heading, LXW_ALIGN_VERTICAL_TOP);
            format_set_bottom(book.heading, LXW_BORDER_THIN);
            format_set_bold(book.title);
            format_set_font_size(book.title, 13);
            std::string lines;
            for (const LineReport& line : report.lines) lines += (lines.empty() ? "" : ", ") + lineCaption(line);
            book.header = "&L" + lines + "&R" + period;
            book.footer = "&LСоставлено " + dateTimeText(report.made) + "&RСтраница &P из &N";
            writeTotalsSheet(book, report);
            for (const LineReport& line : report.lines) LineSheet(book, line);
            writeProductsSheet(book, report);
        } catch (...) {
            workbook_close(workbook);
            throw;
        }
        check(workbook_close(workbook));
    }
    return readBack(file);
}

}  // namespace history
