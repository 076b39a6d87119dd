// What a statement says about itself: its parties from uchet.ini and the options, its number
// and period in words, a night's bounds, which sum is billed, the month subtotals, the tariffs'
// decimals; and that an unset party is left out of every form.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "fixture_tables.h"
#include "history/report.h"
#include "history/report_formats.h"

namespace {

using history::HistoryRequest;
using history::ShiftHours;

uchet::LocalDateTime at(uchet::CalendarDate date, int hour, int minute) { return {date, {hour, minute, 0, 0}}; }

history::ShiftFigures day(uchet::CalendarDate date, std::int32_t packs, double payable, std::int32_t minutes) {
    history::ShiftFigures figures;
    figures.date = date;
    figures.totals.Packs = packs;
    figures.totals.PayableSum = payable;
    figures.totals.WorkMinutes = minutes;
    figures.totals.CountSum = packs;
    figures.totals.RecordCount = minutes;
    return figures;
}

TEST(Statement, PeriodInWordsAndTheShiftsBounds) {
    const ShiftHours dayShift, night{"20:00", "08:00"};
    const struct {
        HistoryRequest request;
        const char* words;
        const char* bounds;
    } cases[] = {
        {{{2026, 12, 1}, {2026, 12, 31}, dayShift}, "за декабрь 2026 г.", "с 01.12.2026 08:00 по 31.12.2026 20:30"},
        {{{2026, 12, 1}, {2026, 12, 31}, night}, "за декабрь 2026 г.", "с 30.11.2026 20:00 по 31.12.2026 08:00"},
        {{{2026, 1, 1}, {2026, 12, 31}, dayShift}, "за 2026 г.", "с 01.01.2026 08:00 по 31.12.2026 20:30"},
        {{{2026, 11, 1}, {2026, 12, 31}, dayShift},
         "за ноябрь — декабрь 2026 г.",
         "с 01.11.2026 08:00 по 31.12.2026 20:30"},
        {{{2026, 12, 1}, {2027, 1, 31}, night},
         "за декабрь 2026 г. — январь 2027 г.",
         "с 30.11.2026 20:00 по 31.01.2027 08:00"},
        {{{2026, 2, 1}, {2026, 2, 28}, dayShift}, "за февраль 2026 г.", "с 01.02.2026 08:00 по 28.02.2026 20:30"},
        {{{2026, 12, 2}, {2026, 12, 31}, dayShift},
         "за период с 02.12.2026 по 31.12.2026",
         "с 02.12.2026 08:00 по 31.12.2026 20:30"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(history::periodInWords(c.request), c.words);
        EXPECT_EQ(history::shiftBoundsText(c.request), c.bounds);
        // A night row's date is the day the night ends, and the statement says so; a day's needs no word.
        EXPECT_EQ(history::rowDateNote(c.request).empty(), !c.request.shift.overnight()) << c.words;
    }
    EXPECT_EQ(history::rowDateNote(cases[1].request),
              "Дата строки — день, которым ночная смена заканчивается: смена 01.12.2026 — с 30.11.2026 20:00 по "
              "01.12.2026 08:00. Ведомость охватывает ночи с 30.11.2026 20:00 по 31.12.2026 08:00.");
}

TEST(Statement, TariffsHaveTwoDecimalsAndNoneWhereNoTariffHadStarted) {
    const struct {
        double tarif;
        history::TarifSource source;
        const char* text;
    } cases[] = {{1.6, history::TarifSource::Dated, "1,60"},
                 {2.45, history::TarifSource::Always, "2,45"},
                 {2.455, history::TarifSource::Dated, "2,455"},
                 {3, history::TarifSource::Dated, "3,00"},
                 {0, history::TarifSource::None, ""}};
    for (const auto& c : cases) {
        history::ProductRow row;
        row.tarif = c.tarif;
        row.source = c.source;
        EXPECT_EQ(history::tarifText(row), c.text) << c.tarif;
    }
}

// Two months of one line: the board's cut per day leaves the totals below packs × tariff.
history::Report twoMonths(const history::StatementParties& parties = {}) {
    history::History history;
    history[0] = {day({2026, 11, 30}, 100, 10.25, 60), day({2026, 12, 1}, 300, 30.75, 120),
                  day({2026, 12, 2}, 0, 0, 0)};
    for (const auto& d : history[0]) history[1].push_back(day(d.date, 0, 0, 0));
    history::Report report =
        history::makeReport(history, {{2026, 11, 30}, {2026, 12, 2}, ShiftHours{}}, at({2027, 1, 3}, 14, 5));
    report.parties = parties;
    return report;
}

TEST(Statement, AMonthsSubtotalIsItsDaysSum) {
    const history::Report report = twoMonths();
    using F = stats::Figure;
    const auto& months = report.lines[0].months;
    ASSERT_EQ(months.size(), 2u);
    EXPECT_EQ(months[0].date, (uchet::CalendarDate{2026, 11, 1}));
    EXPECT_EQ(months[0][F::Packs].whole, 100);
    EXPECT_EQ(months[1][F::Packs].whole, 300);
    EXPECT_EQ(months[1][F::Payable].money, history::Hundredths(3075));
    EXPECT_EQ(months[1][F::WorkTime].whole, 120);
    EXPECT_EQ(months[1][F::Average].perHour, 150);  // over the month's minutes, not the period's
    // One month needs no subtotal: its totals are it.
    history::History one;
    one[0] = {day({2026, 12, 1}, 300, 30.75, 120)};
    one[1] = {day({2026, 12, 1}, 0, 0, 0)};
    EXPECT_TRUE(history::makeReport(one, {{2026, 12, 1}, {2026, 12, 1}, ShiftHours{}}, at({2027, 1, 3}, 14, 5))
                    .lines[0]
                    .months.empty());
}

TEST(Statement, TheBilledSumAndWhyTheProductsRowsDiffer) {
    history::LineReport line;
    line.totals[stats::Figure::Payable].money = history::Hundredths(53940773);
    line.products.sum.payableHundredths = history::Hundredths(53940775);
    EXPECT_EQ(history::billedSentence(line),
              "К оплате — 539 407,73 руб.: итог линии по сменам, сумма цифр табло смена за сменой. Сумма строк по "
              "продукции (упаковки × тариф) — 539 407,75 руб.: табло отсекает сумму каждой смены до копейки "
              "отдельно, а строка по продукции отсекается один раз, поэтому итог по сменам меньше на 0,02 руб. Это "
              "округление, не недоплата и не переплата.");
    line.products.sum.payableHundredths = line.totals[stats::Figure::Payable].money;
    EXPECT_EQ(history::billedSentence(line),
              "К оплате — 539 407,73 руб.: итог линии по сменам, сумма цифр табло смена за сменой. Сумма строк по "
              "продукции (упаковки × тариф) та же: 539 407,73 руб.");
}

TEST(Statement, PartiesComeFromTheSettingsFileWithTheOptionsOverIt) {
    const fixture::TempDir dir("uchet-statement");
    {
        std::ofstream ini(dir / "uchet.ini");
        ini << "[board]\nquiet-warning=false\n[statement]\nexecutor=ООО «Розлив & Ко»\ncustomer=АО «Напитки»\n"
               "prepared-by=Бухгалтер, Иванова И. И.\n";
    }
    history::StatementOptions options;
    EXPECT_EQ(history::statementParties(options, std::nullopt), history::StatementParties{});
    EXPECT_EQ(history::statementParties(options, dir / "missing.ini"), history::StatementParties{});
    history::StatementParties fromFile = history::statementParties(options, dir / "uchet.ini");
    EXPECT_EQ(fromFile.executor, "ООО «Розлив & Ко»");
    EXPECT_EQ(fromFile.preparedBy, "Бухгалтер, Иванова И. И.");
    EXPECT_EQ(fromFile.vat, "");
    options.values[1] = "ПАО «Другой»";      // --customer
    options.values[3] = "в т. ч. НДС 20 %";  // --vat
    const history::StatementParties over = history::statementParties(options, dir / "uchet.ini");
    EXPECT_EQ(over.customer, "ПАО «Другой»");
    EXPECT_EQ(over.vat, "в т. ч. НДС 20 %");
    EXPECT_EQ(over.executor, fromFile.executor);
    // A file named with --settings must be there: a typo would pass for a plant without parties.
    options.settingsFile = (dir / "typo.ini").string();
    EXPECT_THROW(history::statementParties(options, dir / "uchet.ini"), std::runtime_error);
}

TEST(Statement, UnsetPartiesAreLeftOutAndSetOnesShownInEveryForm) {
    const history::Report bare = twoMonths();
    const std::string bareJson = history::jsonReport(bare), bareText = history::textReport(bare);
    EXPECT_NE(bareJson.find("\"statement\":{\"period_text\":\"за период с 30.11.2026 по 02.12.2026\"},"),
              std::string::npos)
        << bareJson;
    for (const char* absent : {"Исполнитель", "Заказчик", "Основание", "НДС:"})
        EXPECT_EQ(bareText.find(absent), std::string::npos) << absent;
    EXPECT_NE(bareText.find("Составил: должность, ФИО ___"), std::string::npos) << bareText;
    // Without a configured number: the period and the moment made.
    EXPECT_EQ(bareText.rfind("Ведомость № 20261130-20261202/20270103-1405 — выработка линий розлива за период с "
                             "30.11.2026 по 02.12.2026\n",
                             0),
              0u)
        << bareText;

    history::StatementParties parties;
    parties.executor = "ООО «Розлив»";
    parties.vat = "НДС не облагается";
    parties.checkedBy = "Главный бухгалтер, Петров П. П.";
    parties.number = "17";
    const history::Report withParties = twoMonths(parties);
    const std::string json = history::jsonReport(withParties), text = history::textReport(withParties);
    EXPECT_NE(json.find("\"statement\":{\"period_text\":\"за период с 30.11.2026 по 02.12.2026\","
                        "\"executor\":\"ООО «Розлив»\",\"vat\":\"НДС не облагается\",\"checked_by\":\"Главный "
                        "бухгалтер, Петров П. П.\",\"number\":\"17\"}"),
              std::string::npos)
        << json;
    for (const char* part :
         {"Ведомость № 17 — выработка линий розлива за период с 30.11.2026 по 02.12.2026\n",
          "Исполнитель: ООО «Розлив»\nНДС: НДС не облагается\n", "Период: с 30.11.2026 08:00 по 02.12.2026 20:30",
          "Составлено: 03.01.2027 14:05\n", "\nК оплате — 41,00 руб.: итог линии по сменам",
          "Проверил: Главный бухгалтер, Петров П. П.  подпись"})
        EXPECT_NE(text.find(part), std::string::npos) << part << "\nin\n" << text;
    EXPECT_EQ(text.find(" \n"), std::string::npos) << "no trailing blanks\n" << text;
    // The CSV is a contract: none of it there.
    EXPECT_EQ(history::csvReport(withParties), history::csvReport(bare));
}

// A page header holds 255 characters: parties too long for it stay on «Итого» alone, and the
// workbook is still made.
TEST(Statement, PartiesTooLongForThePageHeaderStillMakeAWorkbook) {
    history::StatementParties parties;
    parties.executor = parties.customer = parties.number = std::string(200, 'O');
    history::Report report = twoMonths(parties);
    report.request.shift = {"20:00", "08:00"};
    EXPECT_NO_THROW(history::xlsxReport(report));
}

}  // namespace
