// The statement as a workbook the accountant opens without an import: typed cells, a sheet
// per line so that every column of a sheet sums to that line's totals.
#include <array>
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

constexpr HundredthsColumn kHundredthsColumns[] = {{kDecalitres, &ReportRow::DecalitreHundredths},
                                                   {kPayable, &ReportRow::PayableHundredths},
                                                   {kLostProfit, &ReportRow::LostProfitHundredths}};

const char* const kHeadings[kColumns] = {C::kLine, C::kDate,       C::kShift,   C::kPacks, C::kDecalitres, C::kPayable,
                                         C::kWork, C::kIdle, C::kLostProfit, C::kAverage, C::kState};

// One look of a row (a finished day, a running one, the totals) for each kind of cell.
struct RowFormats {
    lxw_format* text;
    lxw_format* date;
    lxw_format* integer;
    lxw_format* hundredths;
    lxw_format* duration;
};

RowFormats MakeRowFormats(lxw_workbook* workbook, void (*look)(lxw_format*)) {
    const auto make = [&](const char* numberFormat) {
        lxw_format* format = workbook_add_format(workbook);
        if (numberFormat) format_set_num_format(format, numberFormat);
        if (look) look(format);
        return format;
    };
    // Excel's format codes, the same in every locale; Calc under ru_RU shows "[ч]:мм".
    return {make(nullptr), make("dd.mm.yyyy"), make("0"), make("0.00"), make("[h]:mm")};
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

std::string ColumnLetter(lxw_col_t column) { return std::string(1, static_cast<char>('A' + column)); }

class Sheet {
public:
    Sheet(lxw_workbook* workbook, const LineReport& line, const std::string& shift, const RowFormats& plain,
          const RowFormats& running, const RowFormats& totals, lxw_format* heading)
        : caption_(stats::LineSpecs()[line.Line].LineCaption),
          shift_(shift),
          worksheet_(workbook_add_worksheet(workbook, caption_.c_str())) {
        if (!worksheet_) throw std::runtime_error("cannot add the sheet " + caption_);
        // A column's totals are its SUM only where every figure in it is a number.
        for (const auto& [column, figure] : kHundredthsColumns) {
            bool numbers = fitsANumber(line.Totals.*figure);
            for (const ReportRow& day : line.Days) numbers = numbers && fitsANumber(day.*figure);
            summed_[column] = numbers;
        }
        for (lxw_col_t c = 0; c < kColumns; ++c) Check(worksheet_write_string(worksheet_, 0, c, kHeadings[c], heading));
        lxw_row_t row = 1;
        for (const ReportRow& day : line.Days) WriteRow(row++, day, day.Complete ? plain : running, Kind::Day);
        WriteRow(row, line.Totals, totals, line.Days.empty() ? Kind::TotalsOfNone : Kind::Totals);
        worksheet_freeze_panes(worksheet_, 1, 0);
        FitColumns(line, heading);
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
            const std::string letter = ColumnLetter(column);
            const std::string formula = "=SUM(" + letter + "2:" + letter + std::to_string(row) + ")";
            Check(worksheet_write_formula_num(worksheet_, row, column, formula.c_str(), format, value));
        };
        put(kPacks, static_cast<double>(figures.Packs), f.integer);
        put(kWork, Days(figures.WorkMinutes), f.duration);
        put(kIdle, Days(figures.IdleMinutes), f.duration);
        for (const auto& [column, member] : kHundredthsColumns) {
            const Hundredths& figure = figures.*member;
            if (fitsANumber(figure) && (!sums || summed_[column])) {
                put(column, figure.units(), f.hundredths);
            } else {
                Check(worksheet_write_string(worksheet_, row, column, HundredthsText(figure, ',').c_str(), f.hundredths));
            }
        }
        // The period's average is over its minutes, not a sum of the rows': a plain value.
        if (figures.AveragePerHour)
            Check(worksheet_write_number(worksheet_, row, kAverage, static_cast<double>(*figures.AveragePerHour), f.integer));
        else
            Check(worksheet_write_blank(worksheet_, row, kAverage, f.integer));
        Check(worksheet_write_string(worksheet_, row, kState, StateText(figures), f.text));
    }

    // Each column as wide as its widest value or the longest word of its heading, the heading
    // wrapped into as many lines as that needs.
    void FitColumns(const LineReport& line, lxw_format* heading) {
        std::vector<std::size_t> widths(kColumns, 0);
        const auto fit = [&](const std::string& date, const ReportRow& row) {
            std::vector<std::string> cells = {caption_, date, shift_};
            for (std::string& cell : FigureCells(row)) cells.push_back(std::move(cell));
            cells.emplace_back(StateText(row));
            for (lxw_col_t c = 0; c < kColumns; ++c) widths[c] = std::max(widths[c], CharacterCount(cells[c]));
        };
        for (const ReportRow& day : line.Days) fit(uchet::boardFormats().dateText(day.Date), day);
        fit(C::kTotals, line.Totals);
        std::size_t headingLines = 1;
        for (lxw_col_t c = 0; c < kColumns; ++c) {
            widths[c] = std::max<std::size_t>(std::max(widths[c], LongestWord(kHeadings[c])) + 2, 10);
            headingLines = std::max(headingLines, WrappedLines(kHeadings[c], widths[c] - 1));
            Check(worksheet_set_column(worksheet_, c, c, static_cast<double>(widths[c]), nullptr));
        }
        Check(worksheet_set_row(worksheet_, 0, 15.0 * static_cast<double>(headingLines), heading));
    }

    std::string caption_;
    std::string shift_;
    lxw_worksheet* worksheet_;
    std::array<bool, kColumns> summed_{};
};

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
            std::string title = "Выработка линий розлива, " + formats.dateText(report.Request.FirstDay) + " - " +
                                formats.dateText(report.Request.LastDay) + ", смена " + report.Request.Shift.text();
            lxw_doc_properties properties{};
            properties.title = title.data();
            Check(workbook_set_properties(workbook, &properties));
            lxw_format* heading = workbook_add_format(workbook);
            format_set_bold(heading);
            format_set_text_wrap(heading);
            format_set_align(heading, LXW_ALIGN_VERTICAL_TOP);
            format_set_bottom(heading, LXW_BORDER_THIN);
            const RowFormats plain = MakeRowFormats(workbook, nullptr);
            const RowFormats running = MakeRowFormats(workbook, RunningLook);
            const RowFormats totals = MakeRowFormats(workbook, TotalsLook);
            const std::string shift = report.Request.Shift.text();
            for (const LineReport& line : report.Lines) Sheet(workbook, line, shift, plain, running, totals, heading);
        } catch (...) {
            workbook_close(workbook);
            throw;
        }
        Check(workbook_close(workbook));
    }
    return ReadBack(file);
}

}  // namespace history
