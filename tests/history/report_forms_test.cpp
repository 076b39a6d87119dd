// The statement's forms: CSV fields quoted where an import would split them, a shift still under
// way marked in every form and days to come left out, the average's one rule, and a workbook
// whose numbers do not follow the locale and which leaves nothing behind in $TMPDIR.
#include <gtest/gtest.h>
#include <zlib.h>

#include <charconv>
#include <clocale>
#include <limits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>

#include "core/path_text.h"
#include "environment.h"
#include "fixture_tables.h"
#include "process_locale.h"
#include "history/report.h"
#include "history/report_formats.h"

namespace {

using history::StatementTexts;

TEST(ReportForms, CsvFieldsAreQuotedWhereAnImportWouldSplitThem) {
    const std::pair<const char*, const char*> cases[] = {
        {"13132", "13132"},
        {"09:23", "09:23"},
        {"Линия 1", "Линия 1"},
        {"11035,50", "\"11035,50\""},
        {"Выпущено, упак", "\"Выпущено, упак\""},
        {"a;b", "\"a;b\""},
        {"a\tb", "\"a\tb\""},
        {"say \"hi\"", "\"say \"\"hi\"\"\""},
        {"two\r\nlines", "\"two\r\nlines\""},
        {"", ""},
    };
    for (const auto& [text, field] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(history::csvField(text), field);
    }
}

uchet::LocalDateTime at(uchet::CalendarDate date, int hour, int minute) { return {date, {hour, minute, 0, 0}}; }

TEST(ReportForms, TheDaysListedAreThoseWhoseShiftHasBegun) {
    const uchet::CalendarDate d{2026, 12, 24};
    const history::ShiftHours day{"08:00", "20:30"}, night{"20:00", "08:00"};
    struct Case {
        const char* what;
        history::ShiftHours shift;
        uchet::LocalDateTime now;
        std::optional<uchet::CalendarDate> lastListed;  // of the month of d; nullopt: none
        bool todayEnded;
    };
    const Case cases[] = {
        {"before the day shift", day, at(d, 7, 59), d.addDays(-1), false},
        {"at its first minute", day, at(d, 8, 0), d, false},
        {"at its last minute", day, at(d, 20, 30), d, false},
        {"after it", day, at(d, 20, 31), d, true},
        {"a night shift's morning", night, at(d, 7, 0), d, false},
        {"after the night shift", night, at(d, 8, 1), d, true},
        {"the next night shift begun", night, at(d, 20, 0), d.addDays(1), true},
        {"the first of the month, before the shift", day, at({2026, 12, 1}, 6, 0), std::nullopt, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const history::HistoryRequest month{{2026, 12, 1}, {2026, 12, 31}, c.shift};
        const auto begun = history::begunDays(month, c.now);
        ASSERT_EQ(begun.has_value(), c.lastListed.has_value());
        if (begun) {
            EXPECT_EQ(begun->firstDay, month.firstDay);
            EXPECT_EQ(begun->lastDay, *c.lastListed);
        }
        EXPECT_EQ(history::shiftEnded(c.now.date, c.shift, c.now), c.todayEnded);
        EXPECT_TRUE(history::shiftEnded(c.now.date.addDays(-1), c.shift, c.now));
        EXPECT_FALSE(history::shiftEnded(c.now.date.addDays(1), c.shift, c.now));
    }
    // A period already over is listed whole.
    const history::HistoryRequest november{{2026, 11, 1}, {2026, 11, 30}, day};
    EXPECT_EQ(history::begunDays(november, at(d, 12, 0))->lastDay, november.lastDay);
}

history::ShiftFigures day(uchet::CalendarDate date, std::int32_t packs, double decalitres, std::int32_t minutes) {
    history::ShiftFigures figures;
    figures.date = date;
    figures.totals.Packs = packs;
    figures.totals.Decalitres = decalitres;
    figures.totals.PayableSum = decalitres * 1.5;
    figures.totals.WorkMinutes = minutes;
    figures.totals.CountSum = packs;
    figures.totals.RecordCount = minutes;
    return figures;
}

// Three days of ПЭТ-12 in December, seen at noon of the third: the second had no minutes.
history::Report noonOfTheThird() {
    const uchet::CalendarDate first{2026, 12, 1};
    history::History history;
    history[0] = {day(first, 1200, 72.24, 600), day(first.addDays(1), 0, 0, 0), day(first.addDays(2), 300, 10.5, 240)};
    for (const auto& d : history[0]) history[1].push_back(day(d.date, 0, 0, 0));
    const history::HistoryRequest month{first, {2026, 12, 31}, {"08:00", "20:30"}};
    return history::makeReport(history, month, at(first.addDays(2), 12, 0));
}

void expectParts(const std::string& text, std::initializer_list<const char*> parts) {
    for (const char* part : parts) EXPECT_NE(text.find(part), std::string::npos) << part << "\nin\n" << text;
}

TEST(ReportForms, ARunningShiftIsMarkedInEveryForm) {
    const history::Report report = noonOfTheThird();
    const auto& days = report.lines[0].days;
    ASSERT_EQ(days.size(), 3u);
    EXPECT_TRUE(days[0].complete && days[1].complete);
    EXPECT_FALSE(days[2].complete);
    EXPECT_FALSE(report.lines[0].totals.complete);

    expectParts(history::csvReport(report),
                {";Состояние\r\n",
                 "\nПЭТ-12;01.12.2026;08:00-20:30;1200;\"72,24\";\"108,36\";10:00;00:00;\"0,00\";120;завершена\r\n",
                 "\nПЭТ-12;03.12.2026;08:00-20:30;300;\"10,50\";\"15,75\";04:00;00:00;\"0,00\";75;смена идёт\r\n",
                 "\nПЭТ-12;Итого;08:00-20:30;1500;\"82,74\";\"124,11\";14:00;00:00;\"0,00\";107;смена идёт\r\n"});

    const std::string json = history::jsonReport(report);
    EXPECT_NE(json.find("\"date\":\"2026-12-03\",\"packs\":300"), std::string::npos);
    EXPECT_NE(json.find("\"average_per_hour\":75,\"complete\":false"), std::string::npos) << json;
    EXPECT_NE(json.find("\"average_per_hour\":120,\"complete\":true"), std::string::npos) << json;

    const std::string text = history::textReport(report);
    EXPECT_NE(text.find("75  смена идёт\n"), std::string::npos) << text;
    EXPECT_EQ(text.find(" \n"), std::string::npos) << "no trailing blanks\n" << text;
}

// A shift without minutes has no average: one rule for every form, not 0 in some and null in others.
TEST(ReportForms, AShiftWithoutMinutesHasNoAverageInAnyForm) {
    const history::Report report = noonOfTheThird();
    EXPECT_FALSE(report.lines[0].days[1][stats::Figure::Average].perHour);
    EXPECT_FALSE(report.lines[1].totals[stats::Figure::Average].perHour);
    expectParts(history::csvReport(report),
                {"\nПЭТ-12;02.12.2026;08:00-20:30;0;\"0,00\";\"0,00\";00:00;00:00;\"0,00\";;завершена\r\n",
                 "\nЛиния 1;Итого;08:00-20:30;0;\"0,00\";\"0,00\";00:00;00:00;\"0,00\";;смена идёт\r\n"});
    EXPECT_EQ(history::figureCells(report.lines[0].days[1]).back(), "");
    const std::string json = history::jsonReport(report);
    EXPECT_NE(json.find("\"date\":\"2026-12-02\",\"packs\":0"), std::string::npos);
    EXPECT_NE(json.find("\"average_per_hour\":null,\"complete\":true"), std::string::npos) << json;
    EXPECT_EQ(json.find("\"average_per_hour\":0,"), std::string::npos) << json;
}

// One member of a zip archive, found through the central directory and inflated.
std::string zipMember(const std::string& zip, const std::string& name) {
    const auto u16 = [&](std::size_t at) {
        return static_cast<std::size_t>(static_cast<unsigned char>(zip.at(at)) |
                                        static_cast<unsigned char>(zip.at(at + 1)) << 8);
    };
    const auto u32 = [&](std::size_t at) { return u16(at) | u16(at + 2) << 16; };
    const std::size_t end = zip.rfind(std::string("PK\x05\x06", 4));
    if (end == std::string::npos) throw std::runtime_error("not a zip archive");
    std::size_t entry = u32(end + 16);
    for (std::size_t i = 0, count = u16(end + 10); i < count; ++i) {
        const std::size_t nameLength = u16(entry + 28);
        if (zip.compare(entry + 46, nameLength, name) == 0) {
            const std::size_t local = u32(entry + 42);
            const std::size_t data = local + 30 + u16(local + 26) + u16(local + 28);
            std::string out(u32(entry + 24), '\0');
            z_stream stream{};
            if (inflateInit2(&stream, -MAX_WBITS) != Z_OK) throw std::runtime_error("inflateInit2");
            stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zip.data() + data));
            stream.avail_in = static_cast<uInt>(u32(entry + 20));
            stream.next_out = reinterpret_cast<Bytef*>(out.data());
            stream.avail_out = static_cast<uInt>(out.size());
            const int status = inflate(&stream, Z_FINISH);
            inflateEnd(&stream);
            if (status != Z_STREAM_END) throw std::runtime_error("cannot inflate " + name);
            return out;
        }
        entry += 46 + nameLength + u16(entry + 30) + u16(entry + 32);
    }
    throw std::runtime_error(name + " is not in the archive");
}

std::string formatted(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

// In a program that set a decimal-comma locale (a Qt one does), the workbook's numbers still
// read "72.24", the caller's locale is as it was, and no file is left in $TMPDIR.
TEST(ReportForms, AWorkbookIgnoresTheLocaleAndLeavesNoFile) {
    fixture::TempDir tmp("xlsx-tmpdir");
    const char* oldTmp = std::getenv("TMPDIR");
    const std::string savedTmp = oldTmp ? oldTmp : "";
    const char* oldWindowsTmp = std::getenv("TMP");
    const std::string savedWindowsTmp = oldWindowsTmp ? oldWindowsTmp : "";
    // TMPDIR on POSIX; TMP is the first place of Windows' temporary folder (GetTempPathW).
    test_support::setEnvironment("TMPDIR", uchet::utf8Of(tmp.path()));
    test_support::setEnvironment("TMP", uchet::utf8Of(tmp.path()));
    const std::string oldLocale = std::setlocale(LC_ALL, nullptr);
    const bool comma = std::setlocale(LC_ALL, test_support::kCommaLocales[0]) && formatted(1.5) == "1,50";

    std::string workbook;
    EXPECT_NO_THROW(workbook = history::xlsxReport(noonOfTheThird()));
    if (comma) {
        EXPECT_EQ(formatted(1.5), "1,50") << "the caller's locale is kept";
    }
    std::setlocale(LC_ALL, oldLocale.c_str());

    EXPECT_TRUE(std::filesystem::is_empty(tmp.path())) << "nothing left in $TMPDIR";
    test_support::setEnvironment("TMPDIR", uchet::utf8Of((tmp.path() / "missing")));
    test_support::setEnvironment("TMP", uchet::utf8Of((tmp.path() / "missing")));
    try {
        history::xlsxReport(noonOfTheThird());
        ADD_FAILURE() << "no error without a temporary directory";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find(uchet::utf8Of(tmp.path() / "missing")), std::string::npos) << e.what();
    }
    if (oldTmp)
        test_support::setEnvironment("TMPDIR", savedTmp);
    else
        test_support::unsetEnvironment("TMPDIR");
    if (oldWindowsTmp)
        test_support::setEnvironment("TMP", savedWindowsTmp);
    else
        test_support::unsetEnvironment("TMP");

    ASSERT_EQ(workbook.compare(0, 2, "PK"), 0);
    // «Итого» first, then the lines' sheets: ПЭТ-12's is the second.
    const std::string sheet = zipMember(workbook, "xl/worksheets/sheet2.xml");
    // A cell's stored value, read as a spreadsheet reads it: "." is the point in any locale.
    const auto valueIn = [](const std::string& xml, const std::string& cell) {
        const std::size_t at = xml.find("<c r=\"" + cell + "\"");
        const std::size_t from = xml.find("<v>", at) + 3, to = xml.find("</v>", from);
        if (at == std::string::npos || to == std::string::npos) return std::numeric_limits<double>::quiet_NaN();
        double number = 0;
        const auto [end, error] = std::from_chars(xml.data() + from, xml.data() + to, number);
        return error == std::errc() && end == xml.data() + to ? number : std::numeric_limits<double>::quiet_NaN();
    };
    const auto value = [&](const std::string& cell) { return valueIn(sheet, cell); };
    const std::pair<const char*, double> cells[] = {
        {"D3", 1200}, {"E3", 72.24}, {"F3", 108.36}, {"G3", 600.0 / 1440},
        {"J3", 120},  {"E6", 82.74}, {"F6", 124.11}, {"G6", 840.0 / 1440},
    };
    for (const auto& [cell, expected] : cells) EXPECT_EQ(value(cell), expected) << cell << "\n" << sheet;
    EXPECT_NE(sheet.find("<f>SUM(E3:E5)</f>"), std::string::npos) << "the totals are sums";
    EXPECT_NE(sheet.find("<pane ySplit=\"2\""), std::string::npos) << "the title and header rows stay in view";
    // Both lines' sum is stored as the exact sum of hundredths, not as a sum of two doubles.
    const std::string totals = zipMember(workbook, "xl/worksheets/sheet1.xml");
    EXPECT_NE(totals.find("<f>'ПЭТ-12'!E6</f>"), std::string::npos) << totals;
    EXPECT_NE(totals.find("<f>B9+C9</f>"), std::string::npos) << totals;
    EXPECT_EQ(valueIn(totals, "D9"), 82.74) << totals;

    // A month not yet begun: only the totals, of zero, and nothing to sum.
    const history::HistoryRequest january{{2027, 1, 1}, {2027, 1, 31}, {}};
    const history::Report none = history::makeReport({}, january, at({2026, 12, 3}, 12, 0));
    const std::string empty = zipMember(history::xlsxReport(none), "xl/worksheets/sheet3.xml");
    EXPECT_NE(empty.find("<dimension ref=\"A1:K3\"/>"), std::string::npos) << empty;
    const std::size_t b2 = empty.find("<c r=\"B3\"");
    ASSERT_NE(b2, std::string::npos) << empty;
    EXPECT_NE(empty.substr(b2, empty.find('>', b2) - b2).find("t=\"s\""), std::string::npos)
        << "Итого as text, not a date\n"
        << empty;
    EXPECT_EQ(empty.find("<f>"), std::string::npos) << empty;
    if (!comma) GTEST_SKIP() << test_support::kCommaLocales[0] << " is missing: the locale half is not shown";
}

// Figures of 2^63 hundredths and more, which only an absurd tariff makes, are whole in every
// form, rows and totals: the reproduction of a tariff of 6860842828659999207 (one minute of 7
// packs), and three rows of 4.6E16 roubles whose totals pass 2^63 hundredths though no row does.
TEST(ReportForms, FiguresPast2To63HundredthsAreWholeInEveryForm) {
    const uchet::CalendarDate first{2026, 5, 4};
    history::History history;
    for (int d = 0; d < 3; ++d) {
        history::ShiftFigures row = day(first.addDays(d), 20, 3, 1);
        row.totals.PayableSum = 46116860184273880.0;
        history[0].push_back(row);
    }
    history[1] = {day(first, 7, 0, 1), day(first.addDays(1), 0, 0, 0), day(first.addDays(2), 0, 0, 0)};
    history[1][0].totals.PayableSum = 7 * 6860842828659998720.0;
    const history::HistoryRequest request{first, first.addDays(2), {"08:00", "20:30"}};
    const history::Report report = history::makeReport(history, request, at({2026, 5, 10}, 12, 0));

    expectParts(history::csvReport(report), {"\nПЭТ-12;04.05.2026;08:00-20:30;20;\"3,00\";\"46116860184273880,00\";",
                                             "\nПЭТ-12;Итого;08:00-20:30;60;\"9,00\";\"138350580552821640,00\";",
                                             "\nЛиния 1;04.05.2026;08:00-20:30;7;\"0,00\";\"48025899800619991040,00\";",
                                             "\nЛиния 1;Итого;08:00-20:30;7;\"0,00\";\"48025899800619991040,00\";"});
    expectParts(history::jsonReport(report), {"\"payable\":46116860184273880.00,", "\"payable\":138350580552821640.00,",
                                              "\"payable\":48025899800619991040.00,"});
    expectParts(history::textReport(report), {"138350580552821640,00", "48025899800619991040,00"});

    // A spreadsheet's number keeps 15 digits: those figures are the text of all their digits,
    // and their column's totals too (a SUM would skip text); the other columns stay numbers.
    const std::string workbook = history::xlsxReport(report);
    const std::string strings = zipMember(workbook, "xl/sharedStrings.xml");
    expectParts(strings, {">46116860184273880,00<", ">138350580552821640,00<", ">48025899800619991040,00<"});
    // ПЭТ-12's sheet is the second, after «Итого»; its days from row 3 on.
    const std::string sheet = zipMember(workbook, "xl/worksheets/sheet2.xml");
    const auto cellIn = [](const std::string& xml, const std::string& name) {
        const std::size_t at = xml.find("<c r=\"" + name + "\"");
        return at == std::string::npos ? std::string() : xml.substr(at, xml.find("</c>", at) - at);
    };
    const auto cell = [&](const std::string& name) { return cellIn(sheet, name); };
    EXPECT_NE(cell("F3").find("t=\"s\""), std::string::npos) << cell("F3");
    EXPECT_NE(cell("F6").find("t=\"s\""), std::string::npos) << cell("F6");
    EXPECT_EQ(cell("F6").find("<f>"), std::string::npos) << cell("F6");
    EXPECT_NE(cell("E6").find("<f>SUM(E3:E5)</f>"), std::string::npos) << cell("E6");
    // «Итого» and «Продукция и тарифы» follow: the text of all the digits, no formula over text.
    const std::string totals = zipMember(workbook, "xl/worksheets/sheet1.xml");
    EXPECT_NE(cellIn(totals, "B10").find("t=\"s\""), std::string::npos) << cellIn(totals, "B10");
    EXPECT_EQ(cellIn(totals, "D10").find("<f>"), std::string::npos) << cellIn(totals, "D10");
    EXPECT_NE(cellIn(totals, "B9").find("<f>'ПЭТ-12'!E6</f>"), std::string::npos) << cellIn(totals, "B9");

    // A figure no statement can hold stops it, naming where it is.
    history[1][1].totals.LostProfit = std::numeric_limits<double>::infinity();
    try {
        history::makeReport(history, request, at({2026, 5, 10}, 12, 0));
        ADD_FAILURE() << "an infinite lost profit made a statement";
    } catch (const std::range_error& e) {
        EXPECT_STREQ(e.what(), "Линия 1, 05.05.2026, the lost profit: INF is not a figure a statement can hold");
    }
}

}  // namespace
