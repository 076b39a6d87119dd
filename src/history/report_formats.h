#pragma once

#include <array>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "history/report.h"

namespace history {

// For a spreadsheet under a Russian locale: UTF-8 with a byte-order mark, ";" between fields,
// decimal comma, dd.mm.yyyy dates, one header row, a row per line and day, the lines' totals
// last; lines end in CR LF. A field that holds a comma, a quote, a separator or a line end is
// in double quotes, its quotes doubled, so that an import that splits at commas and tabs as
// well as at ";" (Calc's default) still finds the same columns.
std::string csvReport(const Report& report);
// One CSV field, quoted where it must be.
std::string csvField(std::string_view text);

// An Office Open XML workbook (.xlsx) to print and sign: «Итого» (the lines and their sum), a
// sheet per line, «Продукция и тарифы»; typed cells, the totals as formulas with their values
// stored, every sheet set up for A4 landscape one page wide. Throws std::runtime_error when it
// cannot be made.
std::string xlsxReport(const Report& report);
// Makes the workbook writer ready, where it is loaded on first use (see workbook_module.h), so
// that a program may have that done beside the tables' reading; xlsxReport() does it otherwise.
void loadWorkbookWriter();

// The same rows as JSON, with the board's texts of each day beside them.
std::string jsonReport(const Report& report);

// A table per line for the terminal.
std::string textReport(const Report& report);

// A row's figures as every form writes them, in the order of stats::kStatementFigures: decimal
// comma, durations as hours:minutes, the average empty when the row has no minutes (null in JSON).
std::vector<std::string> figureCells(const ReportRow& row);
// The figures' column headings, in the same order.
std::vector<std::string> statementHeadings();
// A statement table's headings: the line, the date, the shift, the figures', the state.
std::vector<std::string> statementTableHeadings();
// One figure's heading: "Выпущено, упак".
std::string statementHeading(stats::Figure figure);
// Whether the row's shift is over, in words: the last column of every table.
const char* stateText(const ReportRow& row);

// The words a statement writes, in every form that has them, so that each is spelled once.
struct StatementTexts {
    // The columns of its tables, in order: the line, the date, the shift, the figures'
    // (statementHeadings()), the state; the totals row and the states.
    static constexpr const char* kLine = "Линия";
    static constexpr const char* kDate = "Дата";
    static constexpr const char* kShift = "Смена";
    static constexpr const char* kState = "Состояние";
    static constexpr const char* kTotals = "Итого";
    static constexpr const char* kFinished = "завершена";
    static constexpr const char* kRunning = "смена идёт";

    // The breakdown by product and tariff as the workbook's sheet and the history page show it:
    // the columns of a product before its figures', in order (the code, the name, the volume, the
    // tariff and when it took effect), then its rows' words.
    static constexpr const char* kProductsTitle = "Продукция и тарифы";
    static constexpr std::array<const char*, 5> kProductColumns = {"Код", "Наименование", "Объём упаковки, л",
                                                                   "Тариф, руб за упак", "Тариф действует с"};
    static constexpr const char* kNoVolum = "нет объёма";
    static constexpr const char* kSum = "Сумма строк";
    static constexpr const char* kLineTotals = "Итого линии по сменам";
    static constexpr const char* kDifference = "Разница (итог по сменам − сумма строк)";

    // Its head and foot.
    static constexpr const char* kExecutor = "Исполнитель";
    static constexpr const char* kCustomer = "Заказчик";
    static constexpr const char* kBasis = "Основание";
    static constexpr const char* kVat = "НДС";
    static constexpr const char* kNumber = "Ведомость №";
    static constexpr const char* kMade = "Составлено";
    static constexpr const char* kPreparedBy = "Составил";
    static constexpr const char* kCheckedBy = "Проверил";
    static constexpr const char* kSignLine = "подпись ________________";
    static constexpr const char* kDateLine = "дата «____» ____________ 20___ г.";
    static constexpr const char* kUnsetSigner = "должность, ФИО ________________________";
};
inline constexpr const char* kProductsSheet = StatementTexts::kProductsTitle;
// A breakdown table's headings: the product's columns, then its packs', decalitres' and sum's.
std::vector<std::string> breakdownHeadings();

// The parties that are set, in print order, each with its name: «Исполнитель», «Заказчик»,
// «Основание», «НДС». None set: none.
std::vector<std::pair<const char*, std::string>> partyFacts(const StatementParties& parties);
// The configured number, else the period and the moment made: "20261201-20261231/20270103-1405".
std::string documentNumber(const Report& report);
// "декабрь" for 12: a month's name as a title or a period in words has it.
const char* monthName(int month);
// «за декабрь 2026 г.», «за 2026 г.», «за ноябрь — декабрь 2026 г.», «за период с … по …».
std::string periodInWords(const HistoryRequest& request);
// The first shift's start and the last shift's end: a night window's first night begins the day
// before the period's first day.
struct ShiftBounds {
    uchet::LocalDateTime from, to;
};
ShiftBounds shiftBounds(const HistoryRequest& request);
// "с 30.11.2026 20:00 по 31.12.2026 08:00".
std::string shiftBoundsText(const HistoryRequest& request);
// For a night window, what a row's date is (the day the night ends) and the first and last
// nights' bounds; "" for a day window.
std::string rowDateNote(const HistoryRequest& request);
// "03.01.2027 14:05".
std::string minuteDateTimeText(const uchet::LocalDateTime& at);
// Under a line's breakdown: the sum billed (the line's totals, the board's own figures shift by
// shift), the rows' sum and why the two differ.
std::string billedSentence(const LineReport& line);
// A figure's text with a space every three digits of its whole part: "539 407,73".
std::string groupedText(const std::string& text);

// When a breakdown row's tariff took effect: "01.12.2026", «без даты» (a row without a start
// date) or «нет тарифа».
std::string tarifStartText(const ProductRow& row);
// A volume or a tariff with every digit of its 15-digit text, decimal comma: "2,45", "6,6".
std::string valueText(double value);
// A breakdown row's tariff as money is written, two decimals at least ("1,60", "2,455"); ""
// where no tariff had started, which «нет тарифа» beside it says.
std::string tarifText(const ProductRow& row);

}  // namespace history
