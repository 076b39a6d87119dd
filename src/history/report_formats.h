#pragma once

#include <string>
#include <vector>

#include "history/report.h"

namespace history {

// For a spreadsheet under a Russian locale: UTF-8 with a byte-order mark, ";" between fields,
// decimal comma, dd.mm.yyyy dates, one header row, a row per line and day, the lines' totals
// last; lines end in CR LF.
std::string CsvReport(const Report& report);

// The same rows as JSON, with the board's ten texts of each day beside them.
std::string JsonReport(const Report& report);

// A table per line for the terminal.
std::string TextReport(const Report& report);

// A row's figures as every form writes them, in column order from the packs on: decimal comma,
// durations as hours:minutes.
std::vector<std::string> FigureCells(const ReportRow& row);

// The columns every form shows, in order.
struct ReportColumns {
    static constexpr const char* kLine = "Линия";
    static constexpr const char* kDate = "Дата";
    static constexpr const char* kShift = "Смена";
    static constexpr const char* kPacks = "Выпущено, упак";
    static constexpr const char* kDecalitres = "Выпущено, дал";
    static constexpr const char* kPayable = "Сумма за оплату услуги, руб";
    static constexpr const char* kWork = "Работа линии, ч:мин";
    static constexpr const char* kIdle = "Простои, ч:мин";
    static constexpr const char* kLostProfit = "Упущенная выгода, руб";
    static constexpr const char* kAverage = "Средняя производительность, упак/час";
    static constexpr const char* kTotals = "Итого";
};

}  // namespace history
