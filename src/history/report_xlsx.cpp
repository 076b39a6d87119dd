// The statement as a workbook the accountant opens without an import, checks and prints: typed
// cells; «Итого» over both lines; a sheet per line so that every column of a sheet sums to that
// line's totals; «Продукция и тарифы», from which the sum payable can be worked out by hand;
// every sheet set up to print on A4.
#include <algorithm>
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

#include <locale.h>
#include <xlsxwriter.h>

#include "core/formats.h"
#include "history/report_formats.h"
#include "stats/bottling_lines.h"
#include "stats/window_texts.h"

namespace history {

namespace {

using C = ReportColumns;

// A statement is at most two lines of kMaxDays rows, some tens of kilobytes: anything near
// this is a fault, not a report.
constexpr std::uintmax_t kMaxWorkbookBytes = 16u << 20;

// libxlsxwriter writes to a named file, with its scratch files beside: all of it goes into a
// directory of our own (mode 0700) under $TMPDIR, removed as soon as the bytes are read back.
class PrivateDirectory {
public:
    PrivateDirectory() {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base && *base ? base : "/tmp") + "/uchet-xlsx-XXXXXX";
        if (!mkdtemp(pattern.data()))
            throw std::runtime_error("cannot make a temporary directory " + pattern + ": " + std::strerror(errno));
        path_ = pattern;
    }
    ~PrivateDirectory() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    PrivateDirectory(const PrivateDirectory&) = delete;
    PrivateDirectory& operator=(const PrivateDirectory&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// libxlsxwriter writes numbers with snprintf, which follows LC_NUMERIC: under a locale with a
// decimal comma, in a program that set one, "72,24" would land in the XML. The thread writes
// in the C locale for the length of the workbook; other threads keep theirs.
class CLocaleOnThisThread {
public:
    CLocaleOnThisThread() : c_(newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr))) {
        if (c_ == static_cast<locale_t>(nullptr)) throw std::runtime_error("cannot make the C locale");
        previous_ = uselocale(c_);
    }
    ~CLocaleOnThisThread() {
        uselocale(previous_);
        freelocale(c_);
    }
    CLocaleOnThisThread(const CLocaleOnThisThread&) = delete;
    CLocaleOnThisThread& operator=(const CLocaleOnThisThread&) = delete;

private:
    locale_t c_;
    locale_t previous_;
};

void Check(lxw_error error) {
    if (error != LXW_NO_ERROR) throw std::runtime_error(std::string("cannot write the workbook: ") + lxw_strerror(error));
}

// Characters, not bytes: the headings are Cyrillic.
using stats::CharacterCount;

// Calls `take` with the length in characters of each word of a heading, in order.
template <typename TakeWord>
void ForEachWordLength(std::string_view text, TakeWord take) {
    while (!text.empty()) {
        const std::size_t end = std::min(text.find(' '), text.size());
        take(CharacterCount(text.substr(0, end)));
        text.remove_prefix(std::min(end + 1, text.size()));
    }
}

// Lines a heading takes when wrapped at `width` characters, word by word.
std::size_t WrappedLines(std::string_view text, std::size_t width) {
    std::size_t lines = 1, used = 0;
    ForEachWordLength(text, [&](std::size_t word) {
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
std::size_t LongestWord(std::string_view text) {
    std::size_t longest = 0;
    ForEachWordLength(text, [&](std::size_t word) { longest = std::max(longest, word); });
    return longest;
}

enum Column : lxw_col_t { kLine, kDate, kShift, kPacks, kDecalitres, kPayable, kWork, kIdle, kLostProfit, kAverage, kState, kColumns };

const char* const kHeadings[kColumns] = {C::kLine, C::kDate,       C::kShift,   C::kPacks, C::kDecalitres, C::kPayable,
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

RowFormats MakeRowFormats(lxw_workbook* workbook, void (*look)(lxw_format*)) {
    const auto make = [&](const char* numberFormat) {
        lxw_format* format = workbook_add_format(workbook);
        if (numberFormat) format_set_num_format(format, numberFormat);
        if (look) look(format);
        return format;
    };
    RowFormats formats{make(nullptr), make("dd.mm.yyyy"), make("0"), make(kGroupedHundredths), make(kDuration),
                       make("General")};
    // Centred, a date keeps apart from the text column beside it.
    format_set_align(formats.date, LXW_ALIGN_CENTER);
    return formats;
}

void RunningLook(lxw_format* format) {
    format_set_italic(format);
    format_set_bg_color(format, 0xFFF2CC);
}

void TotalsLook(lxw_format* format) {
    format_set_bold(format);
    format_set_top(format, LXW_BORDER_THIN);
}

// A day as a spreadsheet's minutes: a fraction of a day, which "[h]:mm" shows and SUM adds.
double Days(std::int64_t minutes) { return static_cast<double>(minutes) / 1440.0; }
double Value(std::int64_t hundredths) { return static_cast<double>(hundredths) / 100.0; }

std::string ColumnLetter(lxw_col_t column) { return std::string(1, static_cast<char>('A' + column)); }
// "D35" for the 0-based row 34.
std::string cellName(lxw_col_t column, lxw_row_t row) { return ColumnLetter(column) + std::to_string(row + 1); }
// A cell of another sheet: "'ПЭТ-12'!D35" (the names hold a dash or a space).
std::string sheetCell(const std::string& sheet, lxw_col_t column, lxw_row_t row) {
    return "'" + sheet + "'!" + cellName(column, row);
}

std::string lineCaption(const LineReport& line) { return std::string(stats::LineSpecs()[line.Line].LineCaption); }
// The row of a line sheet that holds its totals.
lxw_row_t totalsRowOf(const LineReport& line) { return kFirstDayRow + static_cast<lxw_row_t>(line.Days.size()); }

std::string dateTimeText(const uchet::LocalDateTime& at) {
    const auto& t = at.time;
    const auto two = [](int v) { return std::string(1, static_cast<char>('0' + v / 10)) + static_cast<char>('0' + v % 10); };
    return uchet::boardFormats().dateText(at.date) + " " + two(t.hour) + ":" + two(t.minute);
}

// What every sheet shares: the formats, the print setup's texts.
struct Book {
    lxw_workbook* workbook;
    RowFormats plain, running, totals;
    lxw_format* heading;
    lxw_format* title;
    lxw_format* label;  // the names of «Итого»'s facts
    std::string shift;      // "08:00-20:30", as in the CSV's column
    std::string period;     // "с 01.12.2026 по 31.12.2026, смена 08:00–20:30"
    std::string header;     // the page header: the lines and the period
    std::string footer;     // the page number of pages and the moment the statement was made
};

// A4 landscape, one page wide and as many tall as the rows need, the title and the headings on
// every page, the header and footer of the statement.
void setUpPages(const Book& book, lxw_worksheet* sheet, lxw_row_t headingRow) {
    worksheet_set_paper(sheet, 9);  // A4
    worksheet_set_landscape(sheet);
    worksheet_fit_to_pages(sheet, 1, 0);
    Check(worksheet_repeat_rows(sheet, 0, headingRow));
    Check(worksheet_set_header(sheet, book.header.c_str()));
    Check(worksheet_set_footer(sheet, book.footer.c_str()));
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
            widths[c] = std::max(widths[c], CharacterCount(cells[c]));
    std::size_t headingLines = 1;
    for (std::size_t c = 0; c < widths.size(); ++c) {
        widths[c] = std::max<std::size_t>(std::max(widths[c], LongestWord(headings[c])) + 2, 10);
        headingLines = std::max(headingLines, WrappedLines(headings[c], widths[c] - 1));
        const auto column = static_cast<lxw_col_t>(c);
        Check(worksheet_set_column(sheet, column, column, static_cast<double>(widths[c]), nullptr));
    }
    Check(worksheet_set_row(sheet, headingRow, 15.0 * static_cast<double>(headingLines), heading));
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
    Check(worksheet_write_string(sheet, kTitleRow, 0, title.c_str(), book.title));
    Check(worksheet_set_row(sheet, kTitleRow, 20.0, nullptr));
}

class LineSheet {
public:
    LineSheet(const Book& book, const LineReport& line)
        : caption_(lineCaption(line)), shift_(book.shift), worksheet_(addSheet(book, caption_)) {
        writeTitle(book, worksheet_, caption_ + " — выработка " + book.period);
        for (lxw_col_t c = 0; c < kColumns; ++c)
            Check(worksheet_write_string(worksheet_, kHeadingRow, c, kHeadings[c], book.heading));
        lxw_row_t row = kFirstDayRow;
        for (const ReportRow& day : line.Days) WriteRow(row++, day, day.Complete ? book.plain : book.running, Kind::Day);
        WriteRow(row, line.Totals, book.totals, line.Days.empty() ? Kind::TotalsOfNone : Kind::Totals);
        setUpPages(book, worksheet_, kHeadingRow);
        std::vector<std::vector<std::string>> shown;
        const auto cells = [&](const std::string& date, const ReportRow& r) {
            std::vector<std::string> texts = {caption_, date, shift_};
            for (std::string& cell : FigureCells(r)) texts.push_back(grouped(cell));
            texts.emplace_back(StateText(r));
            shown.push_back(std::move(texts));
        };
        for (const ReportRow& day : line.Days) cells(uchet::boardFormats().dateText(day.Date), day);
        cells(C::kTotals, line.Totals);
        fitColumns(worksheet_, shown, std::vector<std::string>(std::begin(kHeadings), std::end(kHeadings)), kHeadingRow,
                   book.heading);
    }

private:
    // A period with no day begun yet has totals of zero and no rows to sum.
    enum class Kind { Day, Totals, TotalsOfNone };

    void WriteRow(lxw_row_t row, const ReportRow& figures, const RowFormats& f, Kind kind) {
        const bool sums = kind == Kind::Totals;
        Check(worksheet_write_string(worksheet_, row, kLine, caption_.c_str(), f.text));
        if (kind != Kind::Day) {
            Check(worksheet_write_string(worksheet_, row, kDate, C::kTotals, f.text));
        } else {
            lxw_datetime date{figures.Date.year, figures.Date.month, figures.Date.day, 0, 0, 0};
            Check(worksheet_write_datetime(worksheet_, row, kDate, &date, f.date));
        }
        Check(worksheet_write_string(worksheet_, row, kShift, shift_.c_str(), f.text));
        const auto put = [&](lxw_col_t column, double value, lxw_format* format) {
            if (!sums) return Check(worksheet_write_number(worksheet_, row, column, value, format));
            // The totals as the column's SUM, with our exact sum stored as its value.
            const std::string formula = "=SUM(" + cellName(column, kFirstDayRow) + ":" + cellName(column, row - 1) + ")";
            Check(worksheet_write_formula_num(worksheet_, row, column, formula.c_str(), format, value));
        };
        put(kPacks, static_cast<double>(figures.Packs), f.integer);
        put(kDecalitres, Value(figures.DecalitreHundredths), f.hundredths);
        put(kPayable, Value(figures.PayableHundredths), f.hundredths);
        put(kWork, Days(figures.WorkMinutes), f.duration);
        put(kIdle, Days(figures.IdleMinutes), f.duration);
        put(kLostProfit, Value(figures.LostProfitHundredths), f.hundredths);
        // The period's average is over its minutes, not a sum of the rows': a plain value.
        if (figures.AveragePerHour)
            Check(worksheet_write_number(worksheet_, row, kAverage, static_cast<double>(*figures.AveragePerHour), f.integer));
        else
            Check(worksheet_write_blank(worksheet_, row, kAverage, f.integer));
        Check(worksheet_write_string(worksheet_, row, kState, StateText(figures), f.text));
    }

    std::string caption_;
    std::string shift_;
    lxw_worksheet* worksheet_;
};

// «Итого»: both lines' totals side by side and their sum, as formulas over the line sheets'
// totals rows with the values stored, and what the statement covers.
void writeTotalsSheet(const Book& book, const Report& report) {
    lxw_worksheet* sheet = addSheet(book, C::kTotals);
    writeTitle(book, sheet, "Выработка линий розлива " + book.period);
    const auto& formats = uchet::boardFormats();
    const bool anyDay = std::any_of(report.Lines.begin(), report.Lines.end(),
                                    [](const LineReport& line) { return !line.Days.empty(); });
    const std::string running = report.holdsRunningShift() ? "включена: её цифры — на момент составления"
                                : anyDay                   ? "не включена: все смены периода завершены"
                                                           : "не включена: ни одна смена периода ещё не началась";
    const std::string made = dateTimeText(report.made);
    const std::string periodText =
        "с " + formats.dateText(report.Request.FirstDay) + " по " + formats.dateText(report.Request.LastDay);
    const std::string window = report.Request.Shift.FromText + "–" + report.Request.Shift.ToText;
    const std::vector<std::pair<const char*, std::string>> about = {
        {"Период", periodText}, {"Смена", window}, {"Смена, что ещё идёт", running}, {"Составлено", made}};
    lxw_row_t row = 1;
    for (const auto& [name, value] : about) {
        Check(worksheet_write_string(sheet, row, 0, name, book.label));
        Check(worksheet_write_string(sheet, row, 1, value.c_str(), book.plain.text));
        ++row;
    }
    const lxw_row_t headingRow = row + 1;
    const std::vector<std::string> headings = {"Показатель", lineCaption(report.Lines[0]), lineCaption(report.Lines[1]),
                                               "Обе линии"};
    for (std::size_t c = 0; c < headings.size(); ++c)
        Check(worksheet_write_string(sheet, headingRow, static_cast<lxw_col_t>(c), headings[c].c_str(), book.heading));

    struct Figure {
        const char* caption;
        Column column;
        double (*value)(const ReportRow&);
        lxw_format* format;
    };
    const Figure figures[] = {
        {C::kPacks, kPacks, [](const ReportRow& r) { return static_cast<double>(r.Packs); }, book.plain.integer},
        {C::kDecalitres, kDecalitres, [](const ReportRow& r) { return Value(r.DecalitreHundredths); }, book.plain.hundredths},
        {C::kPayable, kPayable, [](const ReportRow& r) { return Value(r.PayableHundredths); }, book.plain.hundredths},
        {C::kLostProfit, kLostProfit, [](const ReportRow& r) { return Value(r.LostProfitHundredths); }, book.plain.hundredths},
        {C::kWork, kWork, [](const ReportRow& r) { return Days(r.WorkMinutes); }, book.plain.duration},
        {C::kIdle, kIdle, [](const ReportRow& r) { return Days(r.IdleMinutes); }, book.plain.duration},
    };
    std::vector<std::vector<std::string>> shown;
    for (const auto& [name, value] : about) shown.push_back({name, ""});
    ReportRow both;  // the lines' sums, exact in hundredths
    for (const LineReport& line : report.Lines) {
        both.Packs += line.Totals.Packs;
        both.DecalitreHundredths += line.Totals.DecalitreHundredths;
        both.PayableHundredths += line.Totals.PayableHundredths;
        both.LostProfitHundredths += line.Totals.LostProfitHundredths;
        both.WorkMinutes += line.Totals.WorkMinutes;
        both.IdleMinutes += line.Totals.IdleMinutes;
    }
    row = headingRow + 1;
    for (const Figure& figure : figures) {
        Check(worksheet_write_string(sheet, row, 0, figure.caption, book.plain.text));
        std::vector<std::string> texts = {figure.caption};
        for (std::size_t l = 0; l < report.Lines.size(); ++l) {
            const LineReport& line = report.Lines[l];
            const double value = figure.value(line.Totals);
            const std::string formula = "=" + sheetCell(lineCaption(line), figure.column, totalsRowOf(line));
            Check(worksheet_write_formula_num(sheet, row, static_cast<lxw_col_t>(1 + l), formula.c_str(), figure.format,
                                              value));
        }
        const std::string formula = "=" + cellName(1, row) + "+" + cellName(2, row);
        Check(worksheet_write_formula_num(sheet, row, 3, formula.c_str(), figure.format, figure.value(both)));
        const auto cells = FigureCells(both);
        texts.insert(texts.end(), 3, grouped(cells[figure.column - kPacks]));
        shown.push_back(std::move(texts));
        ++row;
    }
    setUpPages(book, sheet, headingRow);
    fitColumns(sheet, shown, headings, headingRow, book.heading);
}

enum ProductColumn : lxw_col_t { kPLine, kPKod, kPName, kPVolum, kPTarif, kPStart, kPPacks, kPDecalitres, kPPayable, kPColumns };

using B = BreakdownTexts;
const char* const kProductHeadings[kPColumns] = {C::kLine,        B::kKod,   B::kName,         B::kVolum,  B::kTarif,
                                                 B::kTarifStart, C::kPacks, C::kDecalitres, C::kPayable};

// «Продукция и тарифы»: per line each product at each tariff in force during the period, the
// rows' sums, the line's totals from its sheet and what parts them.
void writeProductsSheet(const Book& book, const Report& report) {
    lxw_worksheet* sheet = addSheet(book, kProductsSheet);
    writeTitle(book, sheet, std::string(kProductsSheet) + " " + book.period);
    for (lxw_col_t c = 0; c < kPColumns; ++c)
        Check(worksheet_write_string(sheet, kHeadingRow, c, kProductHeadings[c], book.heading));
    std::vector<std::vector<std::string>> shown;
    lxw_row_t row = kFirstDayRow;
    for (const LineReport& line : report.Lines) {
        const std::string caption = lineCaption(line);
        const lxw_row_t first = row;
        for (const ProductRow& p : line.products.rows) {
            const RowFormats& f = book.plain;
            Check(worksheet_write_string(sheet, row, kPLine, caption.c_str(), f.text));
            Check(worksheet_write_number(sheet, row, kPKod, p.kod, f.integer));
            Check(worksheet_write_string(sheet, row, kPName, p.name.c_str(), f.text));
            if (p.volum)
                Check(worksheet_write_number(sheet, row, kPVolum, *p.volum, f.general));
            else
                Check(worksheet_write_string(sheet, row, kPVolum, B::kNoVolum, f.text));
            Check(worksheet_write_number(sheet, row, kPTarif, p.tarif, f.general));
            const std::string start = tarifStartText(p);
            if (p.source == TarifSource::Dated) {
                lxw_datetime date{p.tarifStart.year, p.tarifStart.month, p.tarifStart.day, 0, 0, 0};
                Check(worksheet_write_datetime(sheet, row, kPStart, &date, f.date));
            } else {
                Check(worksheet_write_string(sheet, row, kPStart, start.c_str(), f.text));
            }
            Check(worksheet_write_number(sheet, row, kPPacks, static_cast<double>(p.Packs), f.integer));
            Check(worksheet_write_number(sheet, row, kPDecalitres, Value(p.decalitreHundredths), f.hundredths));
            Check(worksheet_write_number(sheet, row, kPPayable, Value(p.payableHundredths), f.hundredths));
            shown.push_back({caption, std::to_string(p.kod), p.name, p.volum ? "" : B::kNoVolum, "", start,
                             grouped(std::to_string(p.Packs)), grouped(HundredthsText(p.decalitreHundredths, ',')),
                             grouped(HundredthsText(p.payableHundredths, ','))});
            ++row;
        }
        // The rows' sums, the line's totals as its sheet has them, and the difference.
        const ProductSums difference = line.productsDifference();
        const std::array<std::pair<const char*, ProductSums>, 3> sums = {
            std::pair{B::kSum, line.products.sum},
            std::pair{B::kLineTotals,
                      ProductSums{line.Totals.Packs, line.Totals.DecalitreHundredths, line.Totals.PayableHundredths}},
            std::pair{B::kDifference, difference}};
        const lxw_row_t sumRow = row, lineTotalsRow = row + 1;
        for (std::size_t k = 0; k < sums.size(); ++k, ++row) {
            const RowFormats& f = k == 0 ? book.totals : book.plain;
            Check(worksheet_write_string(sheet, row, kPLine, caption.c_str(), f.text));
            for (const lxw_col_t blank : {kPKod, kPVolum, kPTarif, kPStart}) Check(worksheet_write_blank(sheet, row, blank, f.text));
            Check(worksheet_write_string(sheet, row, kPName, sums[k].first, f.text));
            const std::array<std::pair<ProductColumn, Column>, 3> columns = {
                std::pair{kPPacks, kPacks}, std::pair{kPDecalitres, kDecalitres}, std::pair{kPPayable, kPayable}};
            const std::array<double, 3> values = {static_cast<double>(sums[k].second.Packs),
                                                  Value(sums[k].second.decalitreHundredths),
                                                  Value(sums[k].second.payableHundredths)};
            for (std::size_t c = 0; c < columns.size(); ++c) {
                const lxw_col_t column = columns[c].first;
                std::string formula;
                if (k == 0)
                    formula = first < row ? "=SUM(" + cellName(column, first) + ":" + cellName(column, row - 1) + ")" : "=0";
                else if (k == 1)
                    formula = "=" + sheetCell(caption, columns[c].second, totalsRowOf(line));
                else
                    formula = "=" + cellName(column, lineTotalsRow) + "-" + cellName(column, sumRow);
                // A sum of two-decimal values stays exact in 15 digits; Calc's ROUND keeps
                // the difference from showing a double's last bits.
                if (k == 2 && c > 0) formula = "=ROUND(" + formula.substr(1) + ",2)";
                Check(worksheet_write_formula_num(sheet, row, column, formula.c_str(),
                                                  c == 0 ? f.integer : f.hundredths, values[c]));
            }
            shown.push_back({caption, "", sums[k].first, "", "", "", grouped(std::to_string(sums[k].second.Packs)),
                             grouped(HundredthsText(sums[k].second.decalitreHundredths, ',')),
                             grouped(HundredthsText(sums[k].second.payableHundredths, ','))});
        }
        ++row;  // a blank row between the lines
    }
    setUpPages(book, sheet, kHeadingRow);
    fitColumns(sheet, shown, std::vector<std::string>(std::begin(kProductHeadings), std::end(kProductHeadings)),
               kHeadingRow, book.heading);
}

std::string ReadBack(const std::filesystem::path& path) {
    const std::uintmax_t size = std::filesystem::file_size(path);
    if (size > kMaxWorkbookBytes) throw std::runtime_error("the workbook came out at " + std::to_string(size) + " bytes");
    std::ifstream in(path, std::ios::binary);
    std::string bytes(static_cast<std::size_t>(size), '\0');
    if (!in.read(bytes.data(), static_cast<std::streamsize>(size)))
        throw std::runtime_error("cannot read the workbook back from " + path.string());
    return bytes;
}

}  // namespace

std::string XlsxReport(const Report& report) {
    const PrivateDirectory directory;
    const std::filesystem::path file = directory.path() / "report.xlsx";
    std::string tmpdir = directory.path().string();
    lxw_workbook_options options{};
    options.tmpdir = tmpdir.data();
    {
        // libxlsxwriter dates core.xml with plain gmtime() in workbook_close, whose result is one
        // static struct for the whole process; uchet-web builds workbooks on two worker threads,
        // so one workbook is built at a time (they are tens of kilobytes: the wait is nothing).
        static std::mutex oneWorkbookAtATime;
        const std::lock_guard lock(oneWorkbookAtATime);
        const CLocaleOnThisThread cLocale;
        lxw_workbook* workbook = workbook_new_opt(file.c_str(), &options);
        if (!workbook) throw std::runtime_error("cannot start a workbook in " + tmpdir);
        try {
            const auto& formats = uchet::boardFormats();
            const ShiftHours& shift = report.Request.Shift;
            const std::string period = "с " + formats.dateText(report.Request.FirstDay) + " по " +
                                       formats.dateText(report.Request.LastDay) + ", смена " + shift.FromText + "–" +
                                       shift.ToText;
            std::string title = "Выработка линий розлива " + period;
            lxw_doc_properties properties{};
            properties.title = title.data();
            Check(workbook_set_properties(workbook, &properties));
            Book book{workbook, MakeRowFormats(workbook, nullptr), MakeRowFormats(workbook, RunningLook),
                      MakeRowFormats(workbook, TotalsLook), workbook_add_format(workbook), workbook_add_format(workbook),
                      workbook_add_format(workbook), shift.text(), period, "", ""};
            format_set_bold(book.label);
            format_set_bold(book.heading);
            format_set_text_wrap(book.heading);
            format_set_align(book.heading, LXW_ALIGN_VERTICAL_TOP);
            format_set_bottom(book.heading, LXW_BORDER_THIN);
            format_set_bold(book.title);
            format_set_font_size(book.title, 13);
            std::string lines;
            for (const LineReport& line : report.Lines) lines += (lines.empty() ? "" : ", ") + lineCaption(line);
            book.header = "&L" + lines + "&R" + period;
            book.footer = "&LСоставлено " + dateTimeText(report.made) + "&RСтраница &P из &N";
            writeTotalsSheet(book, report);
            for (const LineReport& line : report.Lines) LineSheet(book, line);
            writeProductsSheet(book, report);
        } catch (...) {
            workbook_close(workbook);
            throw;
        }
        Check(workbook_close(workbook));
    }
    return ReadBack(file);
}

}  // namespace history
