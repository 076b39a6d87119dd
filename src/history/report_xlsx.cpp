// The statement as a workbook the accountant opens without an import, checks and prints: typed
// cells; «Итого» over all the lines; a sheet per line so that every column of a sheet sums to that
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
#include "core/minute_of_day.h"
#include "core/path_text.h"
#include "history/report_formats.h"
#include "history/workbook_module.h"
#include "history/workbook_scratch.h"
#include "stats/bottling_lines.h"
#include "stats/window_texts.h"

namespace history {

namespace {

using C = StatementTexts;

constexpr const char* kBilledNote =
    "К оплате — итоги линий по сменам: цифры табло, смена за сменой. На листе «Продукция и тарифы» упаковки × "
    "тариф дают сумму, что может расходиться с ними на копейки: табло отсекает сумму каждой смены до копейки "
    "отдельно, строка по продукции отсекается один раз; причина и разница — под строками каждой линии.";

// A statement is at most kLineCount lines of kMaxDays rows, some tens of kilobytes: anything near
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

// A line sheet's columns: the line, the date, the shift, the figures in the statement's order,
// the state.
using Column = lxw_col_t;
constexpr Column kLine = 0, kDate = 1, kShift = 2, kFirstFigure = 3;
constexpr Column kState = kFirstFigure + static_cast<Column>(stats::kStatementFigures.size());
constexpr Column kColumns = kState + 1;

constexpr Column columnOf(stats::Figure figure) {
    Column column = kFirstFigure;
    while (stats::kStatementFigures[column - kFirstFigure] != figure) ++column;
    return column;
}
// The figures the products sheet sets beside the line's: its rows hold these three.
constexpr Column kPacks = columnOf(stats::Figure::Packs), kDecalitres = columnOf(stats::Figure::Decalitres),
                 kPayable = columnOf(stats::Figure::Payable);

// A spreadsheet's number keeps 15 significant digits. A figure with more (only an absurd tariff
// makes one) is written as the text of all its digits, which the sheet shows whole, instead of a
// number that would read as another figure.
constexpr std::size_t kNumberDigits = 15;
bool fitsANumber(const Hundredths& figure) { return figure.significantDigits() <= kNumberDigits; }

// Whether a line sheet's column holds numbers only, so that its totals are its SUM.
bool columnSums(const LineReport& line, stats::Figure figure) {
    bool numbers = fitsANumber(line.totals[figure].money);
    for (const ReportRow& day : line.days) numbers = numbers && fitsANumber(day[figure].money);
    return numbers;
}

// A line sheet's rows: the title, the headings, the days from kFirstDayRow on, then the totals.
constexpr lxw_row_t kTitleRow = 0, kHeadingRow = 1, kFirstDayRow = 2;

// Excel's format codes, the same in every locale; Calc under ru_RU shows «541 156,99» and
// "[ч]:мм".
constexpr const char* kGroupedHundredths = "#,##0.00";
constexpr const char* kGroupedInteger = "#,##0";
constexpr const char* kDuration = "[h]:mm";
// A tariff: two decimals at least, as money is written, and every further digit it has.
constexpr const char* kTarif = "0.00#############";

// One look of a row (a finished day, a running one, the totals) for each kind of cell.
struct RowFormats {
    lxw_format* text;
    lxw_format* date;
    lxw_format* integer;
    lxw_format* hundredths;
    lxw_format* duration;
    lxw_format* general;  // a volume, every digit it has
    lxw_format* code;     // a product code: no grouping
    lxw_format* tarif;
};

RowFormats makeRowFormats(lxw_workbook* workbook, void (*look)(lxw_format*)) {
    const auto make = [&](const char* numberFormat) {
        lxw_format* format = workbook_add_format(workbook);
        if (numberFormat) format_set_num_format(format, numberFormat);
        if (look) look(format);
        return format;
    };
    RowFormats formats{
        make(nullptr),   make("dd.mm.yyyy"), make(kGroupedInteger), make(kGroupedHundredths), make(kDuration),
        make("General"), make("0"),          make(kTarif)};
    // Centred, a date keeps apart from the text column beside it; a text after a number keeps
    // a margin from the digits.
    format_set_align(formats.date, LXW_ALIGN_CENTER);
    format_set_indent(formats.text, 1);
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
lxw_row_t totalsRowOf(const LineReport& line) {
    return kFirstDayRow + static_cast<lxw_row_t>(line.days.size() + line.months.size());
}

// What every sheet shares: the formats, the print setup's texts.
struct Book {
    lxw_workbook* workbook;
    RowFormats plain, running, totals;
    lxw_format* heading;
    lxw_format* title;
    lxw_format* label;   // the names of «Итого»'s facts
    lxw_format* note;    // a text wrapped over merged cells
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
std::vector<std::size_t> fitColumns(lxw_worksheet* sheet, const std::vector<std::vector<std::string>>& rows,
                                    const std::vector<std::string>& headings, lxw_row_t headingRow,
                                    lxw_format* heading) {
    std::vector<std::size_t> widths(headings.size(), 0);
    for (const auto& cells : rows)
        for (std::size_t c = 0; c < cells.size() && c < widths.size(); ++c)
            widths[c] = std::max(widths[c], characterCount(cells[c]));
    std::size_t headingLines = 1;
    for (std::size_t c = 0; c < widths.size(); ++c) {
        // Bold digits are wider, and programs measure a character differently: a fifth more and
        // the indent's room, so that no total is clipped in Calc, Excel or Gnumeric.
        const std::size_t longest = std::max(widths[c], longestWord(headings[c]));
        widths[c] = std::max<std::size_t>(longest + (longest + 4) / 5 + 3, 10);
        headingLines = std::max(headingLines, wrappedLines(headings[c], widths[c] - 1));
        const auto column = static_cast<lxw_col_t>(c);
        check(worksheet_set_column(sheet, column, column, static_cast<double>(widths[c]), nullptr));
    }
    check(worksheet_set_row(sheet, headingRow, 15.0 * static_cast<double>(headingLines), heading));
    return widths;
}

// Texts longer than a cell: each merged over the columns first to last of its row, wrapped, the
// row as tall as its lines at the columns' widths.
void writeNotes(const Book& book, lxw_worksheet* sheet, const std::vector<std::pair<lxw_row_t, std::string>>& notes,
                lxw_col_t first, lxw_col_t last, const std::vector<std::size_t>& widths) {
    std::size_t width = 0;
    for (lxw_col_t c = first; c <= last && c < widths.size(); ++c) width += widths[c];
    for (const auto& [row, text] : notes) {
        check(worksheet_merge_range(sheet, row, first, row, last, text.c_str(), book.note));
        const std::size_t lines = wrappedLines(text, width > 4 ? width - 4 : width);
        check(worksheet_set_row(sheet, row, 15.0 * static_cast<double>(lines), nullptr));
    }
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

// «Итого за декабрь 2026»: a month's subtotal row on a line sheet.
std::string monthTotalsText(uchet::CalendarDate month) {
    return std::string(C::kTotals) + " за " + monthName(month.month) + " " + std::to_string(month.year);
}

class LineSheet {
public:
    LineSheet(const Book& book, const LineReport& line)
        : caption_(lineCaption(line)), shift_(book.shift), worksheet_(addSheet(book, caption_)) {
        // A column's totals are its SUM only where every figure in it is a number.
        for (const stats::Figure figure : stats::kStatementFigures)
            if (stats::figureSpec(figure).kind == stats::FigureKind::Money)
                summed_[columnOf(figure)] = columnSums(line, figure);
        writeTitle(book, worksheet_, caption_ + " — выработка " + book.period);
        const std::vector<std::string> headings = statementTableHeadings();
        for (lxw_col_t c = 0; c < kColumns; ++c)
            check(worksheet_write_string(worksheet_, kHeadingRow, c, headings[c].c_str(), book.heading));
        std::vector<std::vector<std::string>> shown;
        const auto cells = [&](const std::string& date, const ReportRow& r) {
            std::vector<std::string> texts = {caption_, date, shift_};
            for (std::string& cell : figureCells(r)) texts.push_back(groupedText(cell));
            texts.emplace_back(stateText(r));
            shown.push_back(std::move(texts));
        };
        // Over more than one month, each month's days end in its subtotal, and a page ends
        // with each month: the totals are the SUM of the days' ranges alone.
        lxw_row_t row = kFirstDayRow, monthFirst = kFirstDayRow;
        std::size_t month = 0;
        std::vector<lxw_row_t> breaks;
        for (std::size_t d = 0; d < line.days.size(); ++d) {
            const ReportRow& day = line.days[d];
            writeRow(row++, day, day.complete ? book.plain : book.running, {});
            cells(uchet::boardFormats().dateText(day.date), day);
            const bool monthEnds = d + 1 == line.days.size() || line.days[d + 1].date.month != day.date.month;
            if (monthEnds && month < line.months.size()) {
                const ReportRow& subtotal = line.months[month++];
                const std::string range = cellRange(monthFirst, row - 1);
                dayRanges_.push_back(range);
                writeRow(row, subtotal, book.totals, {range}, monthTotalsText(subtotal.date));
                cells(monthTotalsText(subtotal.date), subtotal);
                monthFirst = ++row;
                if (d + 1 < line.days.size()) breaks.push_back(row);
            }
        }
        if (line.months.empty() && !line.days.empty()) dayRanges_.push_back(cellRange(kFirstDayRow, row - 1));
        writeRow(row, line.totals, book.totals, dayRanges_, C::kTotals);
        cells(C::kTotals, line.totals);
        if (!breaks.empty()) {
            breaks.push_back(0);  // the list's end
            check(worksheet_set_h_pagebreaks(worksheet_, breaks.data()));
        }
        setUpPages(book, worksheet_, kHeadingRow);
        fitColumns(worksheet_, shown, headings, kHeadingRow, book.heading);
    }

private:
    // "{C}3:{C}33", the column filled in when used.
    static std::string cellRange(lxw_row_t first, lxw_row_t last) {
        return std::to_string(first + 1) + ":" + std::to_string(last + 1);
    }

    // A day row (no ranges, no label) or a sum over `ranges` of day rows, labelled in the date
    // column; a sum of no days (none begun yet) is zero.
    void writeRow(lxw_row_t row, const ReportRow& figures, const RowFormats& f, const std::vector<std::string>& ranges,
                  const std::string& label = {}) {
        const bool day = label.empty();
        const bool sums = !day && !ranges.empty();
        check(worksheet_write_string(worksheet_, row, kLine, caption_.c_str(), f.text));
        if (!day) {
            check(worksheet_write_string(worksheet_, row, kDate, label.c_str(), f.text));
        } else {
            lxw_datetime date{figures.date.year, figures.date.month, figures.date.day, 0, 0, 0};
            check(worksheet_write_datetime(worksheet_, row, kDate, &date, f.date));
        }
        check(worksheet_write_string(worksheet_, row, kShift, shift_.c_str(), f.text));
        const auto put = [&](lxw_col_t column, double value, lxw_format* format) {
            if (!sums) return check(worksheet_write_number(worksheet_, row, column, value, format));
            // The sum as the column's SUM, with our exact sum stored as its value.
            std::string formula = "=SUM(";
            for (std::size_t i = 0; i < ranges.size(); ++i) {
                const std::size_t colon = ranges[i].find(':');
                formula += (i ? "," : "") + columnLetter(column) + ranges[i].substr(0, colon + 1) +
                           columnLetter(column) + ranges[i].substr(colon + 1);
            }
            formula += ")";
            check(worksheet_write_formula_num(worksheet_, row, column, formula.c_str(), format, value));
        };
        for (const stats::Figure figure : stats::kStatementFigures) {
            const Column column = columnOf(figure);
            const FigureValue& value = figures[figure];
            switch (stats::figureSpec(figure).kind) {
                case stats::FigureKind::Whole: put(column, static_cast<double>(value.whole), f.integer); break;
                case stats::FigureKind::Minutes: put(column, days(value.whole), f.duration); break;
                case stats::FigureKind::Money: {
                    const Hundredths& money = value.money;
                    if (fitsANumber(money) && (!sums || summed_[column]))
                        put(column, money.units(), f.hundredths);
                    else
                        check(worksheet_write_string(worksheet_, row, column, hundredthsText(money, ',').c_str(),
                                                     f.hundredths));
                    break;
                }
                case stats::FigureKind::PerHour: {
                    // The period's rate is over its minutes, not a sum of the rows': a plain value.
                    const std::optional<std::int64_t>& rate = value.perHour;
                    if (rate)
                        check(worksheet_write_number(worksheet_, row, column, static_cast<double>(*rate), f.integer));
                    else
                        check(worksheet_write_blank(worksheet_, row, column, f.integer));
                    break;
                }
            }
        }
        check(worksheet_write_string(worksheet_, row, kState, stateText(figures), f.text));
    }

    std::string caption_;
    std::string shift_;
    lxw_worksheet* worksheet_;
    std::array<bool, kColumns> summed_{};
    std::vector<std::string> dayRanges_;  // "3:33", the rows of each month's days
};

// What the statement covers, as «Итого» lists it above the figures: the parties that are set,
// the period, the shift, a night row's date, the running shift and the moment it was made.
std::vector<std::pair<const char*, std::string>> statementFacts(const Report& report) {
    const auto& formats = uchet::boardFormats();
    const bool anyDay = std::any_of(report.lines.begin(), report.lines.end(),
                                    [](const LineReport& line) { return !line.days.empty(); });
    const std::string running = report.holdsRunningShift() ? "включена: её цифры — на момент составления"
                                : anyDay ? "не включена: все смены периода завершены"
                                         : "не включена: ни одна смена периода ещё не началась";
    const bool night = report.request.shift.overnight();
    const std::string periodText = "с " + formats.dateText(report.request.firstDay) + " по " +
                                   formats.dateText(report.request.lastDay) +
                                   (night ? ": ночи " + shiftBoundsText(report.request) : std::string());
    std::vector<std::pair<const char*, std::string>> about = partyFacts(report.parties);
    about.emplace_back("Период", periodText);
    about.emplace_back("Смена", report.request.shift.fromText + "–" + report.request.shift.toText);
    if (night) about.emplace_back("Дата строки", "день, которым ночная смена заканчивается");
    about.emplace_back("Смена, что ещё идёт", running);
    about.emplace_back(StatementTexts::kMade, minuteDateTimeText(report.made));
    return about;
}

// «Итого»: the lines' totals side by side and their sum, as formulas over the line sheets'
// totals rows with the values stored, and what the statement covers; written top to bottom.
class TotalsSheet {
public:
    TotalsSheet(const Book& book, const Report& report)
        : book_(book), report_(report), sheet_(addSheet(book, C::kTotals)) {
        for (const LineReport& line : report.lines) addSummed(all_, line.totals);
        writeTitle(book, sheet_,
                   std::string(S::kNumber) + " " + documentNumber(report) + " — выработка линий розлива " +
                       periodInWords(report.request));
        writeFacts();
        writeHeadings();
        // Each summed figure, the counts first, then the money, then the durations.
        for (const stats::FigureKind kind :
             {stats::FigureKind::Whole, stats::FigureKind::Money, stats::FigureKind::Minutes})
            for (const stats::Figure figure : stats::kStatementFigures) {
                const stats::FigureSpec& described = stats::figureSpec(figure);
                if (described.kind == kind && described.summed) writeFigure(figure);
            }
        writePayable();
        writeSigners();
        setUpPages(book, sheet_, headingRow_);
        const std::vector<std::size_t> widths = fitColumns(sheet_, shown_, headings_, headingRow_, book.heading);
        writeNotes(book, sheet_, notes_, 1, kSumColumn, widths);
    }

private:
    using S = StatementTexts;
    // A column per line, then their sum.
    static constexpr lxw_col_t kSumColumn = 1 + static_cast<lxw_col_t>(stats::kLineCount);

    // The facts from the second row on, each name in the first column and its text wrapped over
    // the columns beside, so that nothing runs past the printed page.
    void writeFacts() {
        const std::vector<std::pair<const char*, std::string>> about = statementFacts(report_);
        row_ = 1;
        for (const auto& [name, value] : about) {
            check(worksheet_write_string(sheet_, row_, 0, name, book_.label));
            notes_.emplace_back(row_, value);
            ++row_;
        }
        headingRow_ = row_ + 1;
        for (const auto& [name, value] : about) shown_.push_back({name, ""});
    }

    void writeHeadings() {
        headings_ = {"Показатель"};
        for (const LineReport& line : report_.lines) headings_.push_back(lineCaption(line));
        headings_.emplace_back(stats::kLineCount == 2 ? "Обе линии" : "Все линии");
        for (std::size_t c = 0; c < headings_.size(); ++c)
            check(worksheet_write_string(sheet_, headingRow_, static_cast<lxw_col_t>(c), headings_[c].c_str(),
                                         book_.heading));
        row_ = headingRow_ + 1;
    }

    // A figure's row: each line's totals as a formula over its sheet's totals row, and their sum;
    // counts and durations are numbers always, money where each line's column sums.
    void writeFigure(stats::Figure figure) {
        const stats::FigureKind kind = stats::figureSpec(figure).kind;
        const Column column = columnOf(figure);
        const std::string caption = statementHeading(figure);
        check(worksheet_write_string(sheet_, row_, 0, caption.c_str(), book_.plain.text));
        if (kind == stats::FigureKind::Money) {
            if (figure == stats::Figure::Payable) payableRow_ = row_;
            bool allNumbers = true;
            for (std::size_t l = 0; l < report_.lines.size(); ++l) {
                const LineReport& line = report_.lines[l];
                const bool sums = columnSums(line, figure);
                allNumbers = allNumbers && sums;
                writeHundredths(sheet_, row_, static_cast<lxw_col_t>(1 + l), line.totals[figure].money,
                                sums ? lineCell(line, column) : "", book_.plain.hundredths);
            }
            writeHundredths(sheet_, row_, kSumColumn, all_[figure].money, allNumbers ? sumCell(row_) : "",
                            book_.plain.hundredths);
            shownRow(caption, groupedText(hundredthsText(all_[figure].money, ',')));
        } else {
            const bool count = kind == stats::FigureKind::Whole;
            lxw_format* format = count ? book_.plain.integer : book_.plain.duration;
            const auto value = [&](const ReportRow& r) {
                return count ? static_cast<double>(r[figure].whole) : days(r[figure].whole);
            };
            for (std::size_t l = 0; l < report_.lines.size(); ++l)
                check(worksheet_write_formula_num(sheet_, row_, static_cast<lxw_col_t>(1 + l),
                                                  lineCell(report_.lines[l], column).c_str(), format,
                                                  value(report_.lines[l].totals)));
            check(worksheet_write_formula_num(sheet_, row_, kSumColumn, sumCell(row_).c_str(), format, value(all_)));
            if (count) shownRow(caption, std::to_string(all_[figure].whole));
        }
        ++row_;
    }

    // The sum billed: the lines' totals, and why the products sheet's rows differ.
    void writePayable() {
        ++row_;
        check(worksheet_write_string(sheet_, row_, 0, "К оплате, руб", book_.totals.text));
        for (lxw_col_t c = 1; c <= kSumColumn; ++c) {
            const Hundredths& figure =
                c == kSumColumn ? all_[stats::Figure::Payable].money
                                : report_.lines[static_cast<std::size_t>(c - 1)].totals[stats::Figure::Payable].money;
            writeHundredths(sheet_, row_, c, figure, fitsANumber(figure) ? "=" + cellName(c, payableRow_) : "",
                            book_.totals.hundredths);
        }
        ++row_;
        notes_.emplace_back(row_++, std::string(kBilledNote) +
                                        (report_.parties.vat.empty() ? "" : " Суммы: " + report_.parties.vat + "."));
    }

    // Who made it and who checked it, with room to sign and date.
    void writeSigners() {
        ++row_;
        for (const auto& [role, who] : {std::pair{S::kPreparedBy, &report_.parties.preparedBy},
                                        std::pair{S::kCheckedBy, &report_.parties.checkedBy}}) {
            const std::string name = who->empty() ? S::kUnsetSigner : *who;
            check(worksheet_write_string(sheet_, row_, 0, role, book_.label));
            check(worksheet_write_string(sheet_, row_, 1, name.c_str(), book_.plain.text));
            check(worksheet_write_string(sheet_, row_, 2, S::kSignLine, book_.plain.text));
            check(worksheet_write_string(sheet_, row_, 3, S::kDateLine, book_.plain.text));
            shown_.push_back({role, name, S::kSignLine, S::kDateLine});
            row_ += 2;  // room for the signature
        }
    }

    std::string lineCell(const LineReport& line, Column column) const {
        return "=" + sheetCell(lineCaption(line), column, totalsRowOf(line));
    }
    std::string sumCell(lxw_row_t at) const {
        std::string formula = "=";
        for (lxw_col_t c = 1; c < kSumColumn; ++c) formula += (c > 1 ? "+" : "") + cellName(c, at);
        return formula;
    }
    void shownRow(const std::string& caption, const std::string& text) {
        std::vector<std::string> cells(kSumColumn + 1, text);
        cells[0] = caption;
        shown_.push_back(std::move(cells));
    }

    const Book& book_;
    const Report& report_;
    lxw_worksheet* sheet_;
    ReportRow all_;  // the lines' sums, exact in hundredths
    lxw_row_t row_ = 0, headingRow_ = 0, payableRow_ = 0;
    std::vector<std::string> headings_;
    std::vector<std::vector<std::string>> shown_;
    std::vector<std::pair<lxw_row_t, std::string>> notes_;
};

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

using B = StatementTexts;
std::vector<std::string> productHeadings() {
    std::vector<std::string> headings = breakdownHeadings();
    headings.insert(headings.begin(), C::kLine);
    return headings;
}

// One product at one tariff: its code, name, volume, tariff and since when, and its figures.
void writeProductRow(const Book& book, lxw_worksheet* sheet, lxw_row_t row, const std::string& caption,
                     const ProductRow& p, std::vector<std::vector<std::string>>& shown) {
    const RowFormats& f = book.plain;
    check(worksheet_write_string(sheet, row, kPLine, caption.c_str(), f.text));
    check(worksheet_write_number(sheet, row, kPKod, p.kod, f.code));
    check(worksheet_write_string(sheet, row, kPName, p.name.c_str(), f.text));
    if (p.volum)
        check(worksheet_write_number(sheet, row, kPVolum, *p.volum, f.general));
    else
        check(worksheet_write_string(sheet, row, kPVolum, B::kNoVolum, f.text));
    // No tariff had started: «нет тарифа» beside it says so, a 0 would read as a tariff.
    if (p.source == TarifSource::None)
        check(worksheet_write_blank(sheet, row, kPTarif, f.tarif));
    else
        check(worksheet_write_number(sheet, row, kPTarif, p.tarif, f.tarif));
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
                     groupedText(std::to_string(p.Packs)), groupedText(hundredthsText(p.decalitreHundredths, ',')),
                     groupedText(hundredthsText(p.payableHundredths, ','))});
}

// Under a line's product rows (from `first` to `sumRow` - 1): the rows' sums at `sumRow`, the
// line's totals as its sheet has them, and the difference.
class ProductSumRows {
public:
    ProductSumRows(const LineReport& line, lxw_row_t first, lxw_row_t sumRow)
        : line_(line), caption_(lineCaption(line)), first_(first), sumRow_(sumRow) {}

    void write(const Book& book, lxw_worksheet* sheet, std::vector<std::vector<std::string>>& shown) const {
        const std::array<std::pair<const char*, ProductSums>, 3> sums = {std::pair{B::kSum, line_.products.sum},
                                                                         std::pair{B::kLineTotals, line_.totalsSums()},
                                                                         std::pair{B::kDifference,
                                                                                   line_.productsDifference()}};
        for (std::size_t k = 0; k < sums.size(); ++k) {
            const Sum sum = static_cast<Sum>(k);
            const lxw_row_t row = sumRow_ + static_cast<lxw_row_t>(k);
            const RowFormats& f = sum == Sum::Rows ? book.totals : book.plain;
            check(worksheet_write_string(sheet, row, kPLine, caption_.c_str(), f.text));
            for (const lxw_col_t blank : {kPKod, kPVolum, kPTarif, kPStart})
                check(worksheet_write_blank(sheet, row, blank, f.text));
            check(worksheet_write_string(sheet, row, kPName, sums[k].first, f.text));
            check(worksheet_write_formula_num(sheet, row, kPPacks, packsFormula(sum).c_str(), f.integer,
                                              static_cast<double>(sums[k].second.Packs)));
            writeHundredths(sheet, row, kPDecalitres, sums[k].second.decalitreHundredths,
                            moneyFormula(sum, kPDecalitres, kDecalitres, &ProductSums::decalitreHundredths),
                            f.hundredths);
            writeHundredths(sheet, row, kPPayable, sums[k].second.payableHundredths,
                            moneyFormula(sum, kPPayable, kPayable, &ProductSums::payableHundredths), f.hundredths);
            shown.push_back({caption_, "", sums[k].first, "", "", "", groupedText(std::to_string(sums[k].second.Packs)),
                             groupedText(hundredthsText(sums[k].second.decalitreHundredths, ',')),
                             groupedText(hundredthsText(sums[k].second.payableHundredths, ','))});
        }
    }

private:
    enum class Sum { Rows, LineTotals, Difference };

    // The rows' SUM ("=0" over no rows), the line sheet's totals cell, or their difference.
    std::string sumFormula(Sum sum, ProductColumn column, Column lineColumn) const {
        const lxw_row_t lineTotalsRow = sumRow_ + 1;
        switch (sum) {
            case Sum::Rows:
                return first_ < sumRow_ ? "=SUM(" + cellName(column, first_) + ":" + cellName(column, sumRow_ - 1) + ")"
                                        : std::string("=0");
            case Sum::LineTotals: return "=" + sheetCell(caption_, lineColumn, totalsRowOf(line_));
            case Sum::Difference: return "=" + cellName(column, lineTotalsRow) + "-" + cellName(column, sumRow_);
        }
        return {};
    }

    std::string packsFormula(Sum sum) const { return sumFormula(sum, kPPacks, kPacks); }

    // Formulas only over numbers: the rows' figures, the line's totals cell; "" where one is not.
    std::string moneyFormula(Sum sum, ProductColumn column, Column lineColumn, Hundredths ProductSums::*member) const {
        bool rowsAreNumbers = true;
        for (const ProductRow& p : line_.products.rows) {
            const Hundredths& figure =
                member == &ProductSums::decalitreHundredths ? p.decalitreHundredths : p.payableHundredths;
            rowsAreNumbers = rowsAreNumbers && fitsANumber(figure);
        }
        rowsAreNumbers = rowsAreNumbers && fitsANumber(line_.products.sum.*member);
        const bool totalsIsNumber =
            columnSums(line_, lineColumn == kDecalitres ? stats::Figure::Decalitres : stats::Figure::Payable);
        if (sum == Sum::Rows && rowsAreNumbers) return sumFormula(sum, column, lineColumn);
        if (sum == Sum::LineTotals && totalsIsNumber) return sumFormula(sum, column, lineColumn);
        if (sum == Sum::Difference && rowsAreNumbers && totalsIsNumber)
            // Calc's ROUND keeps the difference from showing a double's last bits.
            return "=ROUND(" + cellName(column, sumRow_ + 1) + "-" + cellName(column, sumRow_) + ",2)";
        return {};
    }

    const LineReport& line_;
    std::string caption_;
    lxw_row_t first_, sumRow_;
};

// «Продукция и тарифы»: per line each product at each tariff in force during the period, the
// rows' sums, the line's totals from its sheet and what parts them.
void writeProductsSheet(const Book& book, const Report& report) {
    lxw_worksheet* sheet = addSheet(book, kProductsSheet);
    writeTitle(book, sheet, std::string(kProductsSheet) + " " + book.period);
    const std::vector<std::string> headings = productHeadings();
    for (lxw_col_t c = 0; c < kPColumns; ++c)
        check(worksheet_write_string(sheet, kHeadingRow, c, headings[c].c_str(), book.heading));
    std::vector<std::vector<std::string>> shown;
    std::vector<std::pair<lxw_row_t, std::string>> notes;
    lxw_row_t row = kFirstDayRow;
    for (const LineReport& line : report.lines) {
        const std::string caption = lineCaption(line);
        const lxw_row_t first = row;
        for (const ProductRow& p : line.products.rows) writeProductRow(book, sheet, row++, caption, p, shown);
        ProductSumRows(line, first, row).write(book, sheet, shown);
        row += 3;
        notes.emplace_back(row++, billedSentence(line));
        ++row;  // a blank row between the lines
    }
    setUpPages(book, sheet, kHeadingRow);
    const std::vector<std::size_t> widths = fitColumns(sheet, shown, headings, kHeadingRow, book.heading);
    writeNotes(book, sheet, notes, kPLine, kPPayable, widths);
}

// A text in a page header or footer, where "&" starts a code.
std::string headerText(const std::string& text) {
    std::string out;
    for (const char c : text) out += c == '&' ? std::string("&&") : std::string(1, c);
    return out;
}

// A page header or footer holds 255 characters in all (a workbook with more is refused): `extra`
// is added to `base` where it fits, else left to the sheets, which show it whole.
constexpr std::size_t kMaxHeaderCharacters = 255;
std::string withWhereItFits(const std::string& base, const std::string& extra) {
    return characterCount(base) + characterCount(extra) <= kMaxHeaderCharacters ? base + extra : base;
}

// The header's second line on the right, under the period: the executor and the customer, where
// set (in the middle a long text runs into the sides in some programs).
std::string pageHeaderParties(const StatementParties& parties) {
    std::string middle;
    for (const auto& [name, value] : partyFacts(parties))
        if (std::string_view(name) == StatementTexts::kExecutor || std::string_view(name) == StatementTexts::kCustomer)
            middle += (middle.empty() ? "" : "; ") + std::string(name) + ": " + value;
    return middle.empty() ? std::string() : "\n" + headerText(middle);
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

std::string writeWorkbook(const Report& report) {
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
            // A night row's date is the day the night ends: the period says so, with the nights' bounds.
            const std::string period =
                "с " + formats.dateText(report.request.firstDay) + " по " + formats.dateText(report.request.lastDay) +
                ", смена " + shift.fromText + "–" + shift.toText +
                (shift.overnight() ? " (дата — день окончания ночи; " + shiftBoundsText(report.request) + ")"
                                   : std::string());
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
                      workbook_add_format(workbook),
                      shift.text(),
                      period,
                      "",
                      ""};
            format_set_bold(book.label);
            format_set_text_wrap(book.note);
            format_set_align(book.note, LXW_ALIGN_VERTICAL_TOP);
            format_set_indent(book.note, 1);
            format_set_bold(book.heading);
            format_set_text_wrap(book.heading);
            format_set_align(book.heading, LXW_ALIGN_VERTICAL_TOP);
            format_set_bottom(book.heading, LXW_BORDER_THIN);
            format_set_bold(book.title);
            format_set_font_size(book.title, 13);
            std::string lines;
            for (const LineReport& line : report.lines) lines += (lines.empty() ? "" : ", ") + lineCaption(line);
            book.header = withWhereItFits("&L" + headerText(lines) + "&R" + headerText(period),
                                          pageHeaderParties(report.parties));
            book.footer =
                withWhereItFits("&LСоставлено " + minuteDateTimeText(report.made) + "&RСтраница &P из &N",
                                "&C" + headerText(std::string(StatementTexts::kNumber) + " " + documentNumber(report)));
            TotalsSheet(book, report);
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
