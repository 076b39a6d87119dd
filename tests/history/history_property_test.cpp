// A history row is what the board showed at the end of its shift: for random shifts over a
// generated plant, every row's texts equal what uchet-pass prints at the window's last
// instant, and a running shift's what it prints at the moment of the report. Every money and
// volume figure of the statement, rows and totals, equals the exact reference worked out here
// from the board's double in decimal digits (tests/support/number_reference.h), never through
// the code under test.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <random>
#include <sstream>

#include "core/formats.h"
#include "core/instant_text.h"
#include "core/path_text.h"
#include "history/report.h"
#include "history/report_formats.h"
#include "number_reference.h"
#include "dbf/session.h"
#include "dbf/table.h"
#include "generated_plant.h"
#include "history/history.h"
#include "history/timeline.h"
#include "stats/bottling_lines.h"
#include "stats/daily_pause.h"
#include "run_program.h"

namespace {

using history_test::generatePlant;
using uchet::CalendarDate;

unsigned seed() {
    if (const char* s = std::getenv("UCHET_HISTORY_SEED")) return static_cast<unsigned>(std::strtoul(s, nullptr, 10));
    return 20261222;
}

std::vector<CalendarDate> daysFrom(CalendarDate first, CalendarDate last) {
    std::vector<CalendarDate> days;
    for (CalendarDate d = first; d <= last; d = d.addDays(1)) days.push_back(d);
    return days;
}

refdata::ReferenceLists loadLists(const std::filesystem::path& dir) {
    dbf::Session session{std::vector<std::filesystem::path>{}};
    session.setAliasDirectory("Tolm", dir);
    dbf::Table volum("TableVolum", session), tarif("TableTarif", session);
    refdata::ReferenceLists lists;
    refdata::loadReferenceLists(volum, tarif, lists);
    return lists;
}

// Non-negative whole numbers as digit strings.
std::string addDigits(const std::string& a, const std::string& b) {
    std::string sum;
    int carry = 0;
    for (std::size_t i = 0; i < std::max(a.size(), b.size()) || carry; ++i) {
        const int v =
            carry + (i < a.size() ? a[a.size() - 1 - i] - '0' : 0) + (i < b.size() ? b[b.size() - 1 - i] - '0' : 0);
        sum.insert(sum.begin(), static_cast<char>('0' + v % 10));
        carry = v / 10;
    }
    const std::size_t first = sum.find_first_not_of('0');
    return first == std::string::npos ? "0" : sum.substr(first);
}

// A statement figure: the sign and the digits of its hundredths ("0" for zero).
struct Figure {
    bool negative = false;
    std::string digits = "0";
    bool operator==(const Figure&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Figure& f) { return out << (f.negative ? "-" : "") << f.digits; }

Figure figureOf(const history::Hundredths& h) { return {h.negative(), h.digits()}; }

// What a statement must say for a figure the board holds as `value`: the board's label shows
// the value rounded to 15 significant digits (the nearest, ties to the even digit), in fixed
// notation from 1E-4 up to below 1E15 (judged after the rounding); there the statement has the
// digits of that label, cut after two decimals. From 1E15 on it has the exact value, cut; below
// 1E-4 it has zero.
Figure referenceFigure(double value) {
    const numref::Decimal exact = numref::exactDecimal(value);  // digits * 10^exponent
    if (exact.digits.empty()) return {};
    std::string digits = exact.digits;
    std::int64_t exponent = exact.exponent;
    if (digits.size() > 15) {
        const std::string rest = digits.substr(15);
        std::string kept = digits.substr(0, 15);
        const bool beyondHalf = rest.find_first_not_of('0', 1) != std::string::npos;
        const bool up = rest[0] > '5' || (rest[0] == '5' && (beyondHalf || (kept.back() - '0') % 2 == 1));
        exponent += static_cast<std::int64_t>(digits.size() - 15);
        if (up) kept = addDigits(kept, "1");
        digits = kept;
    }
    const std::int64_t leading = exponent + static_cast<std::int64_t>(digits.size()) - 1;
    if (leading >= 15) {
        digits = exact.digits;
        exponent = exact.exponent;
    } else if (leading < -4) {
        return {};
    }
    const std::int64_t shift = exponent + 2;  // hundredths = digits * 10^shift, cut
    std::string hundredths;
    if (shift >= 0) {
        hundredths = digits + std::string(static_cast<std::size_t>(shift), '0');
    } else if (static_cast<std::int64_t>(digits.size()) > -shift) {
        hundredths = digits.substr(0, digits.size() - static_cast<std::size_t>(-shift));
    }
    hundredths = addDigits(hundredths, "0");
    return {exact.negative && hundredths != "0", hundredths};
}

// Figures of 2^63 hundredths or more met, which a 64-bit count would wrap.
std::size_t figuresPast63 = 0;

bool past63(const std::string& digits) {
    constexpr std::string_view kLimit = "9223372036854775808";
    return digits.size() > kLimit.size() || (digits.size() == kLimit.size() && digits >= kLimit);
}

// "-1234.56" from a figure, for the JSON.
std::string figureText(const Figure& f) {
    std::string digits = f.digits;
    if (digits.size() < 3) digits.insert(0, 3 - digits.size(), '0');
    return (f.negative ? "-" : "") + digits.substr(0, digits.size() - 2) + "." + digits.substr(digits.size() - 2);
}

// The money and volume figures of a statement against the reference of the board's doubles:
// each row's, the totals' (the exact sum of the rows'), and the same numbers in the JSON.
// Returns how many rows it checked.
std::size_t checkFigures(const history::History& h, const history::Report& report, const std::string& what) {
    const stats::Figure figures[] = {stats::Figure::Decalitres, stats::Figure::Payable, stats::Figure::LostProfit};
    const char* const keys[] = {"\"decalitres\":", "\"payable\":", "\"lost_profit\":"};
    std::vector<std::string> expectedJson[3];
    std::size_t rows = 0;
    for (std::size_t line = 0; line < 2; ++line) {
        const auto& days = report.lines[line].days;
        EXPECT_EQ(days.size(), h[line].size()) << what;
        std::string sums[3] = {"0", "0", "0"};
        for (std::size_t d = 0; d < days.size() && d < h[line].size(); ++d, ++rows) {
            const stats::LineTotals& t = h[line][d].totals;
            const double values[] = {t.Decalitres, t.PayableSum, t.LostProfit};
            for (int k = 0; k < 3; ++k) {
                const Figure expected = referenceFigure(values[k]);
                EXPECT_EQ(figureOf(days[d][figures[k]].money), expected)
                    << what << " line " << line << " day " << uchet::isoDateText(days[d].date) << " " << keys[k]
                    << " of " << std::hexfloat << values[k] << std::defaultfloat;
                EXPECT_FALSE(expected.negative) << "the generated figures are not negative";
                sums[k] = addDigits(sums[k], expected.digits);
                figuresPast63 += past63(expected.digits);
                expectedJson[k].push_back(figureText(expected));
            }
            EXPECT_EQ(std::to_string(days[d][stats::Figure::Packs].whole), h[line][d].texts[0]) << what;
        }
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(figureOf(report.lines[line].totals[figures[k]].money), (Figure{false, sums[k]}))
                << what << " totals " << keys[k];
            expectedJson[k].push_back(figureText({false, sums[k]}));
            figuresPast63 += past63(sums[k]);
        }
    }
    // Each line's breakdown by product, after its totals, has figures of its own: left out here.
    std::string json = history::jsonReport(report);
    for (std::size_t at = json.find(",\n\"products\":"); at != std::string::npos;
         at = json.find(",\n\"products\":", at))
        json.erase(at, json.find('}', json.find("\"products_difference\":", at)) + 1 - at);
    for (int k = 0; k < 3; ++k) {
        std::vector<std::string> shown;
        for (std::size_t at = json.find(keys[k]); at != std::string::npos; at = json.find(keys[k], at + 1)) {
            const std::size_t begin = at + std::string(keys[k]).size();
            shown.push_back(json.substr(begin, json.find(',', begin) - begin));
        }
        EXPECT_EQ(shown, expectedJson[k]) << what << " " << keys[k] << " in the JSON";
    }
    return rows;
}

// The cut of any double, not only those a generated plant makes: doubles of every magnitude
// from random bits, the points just around a hundredth (where the label's 15 digits round up
// to it), around 1E15 (where the label turns to E notation) and around 2^63 hundredths.
TEST(HistoryFigures, TheCutOfAnyDoubleIsTheReferences) {
    std::mt19937_64 random(seed());
    std::vector<double> values;
    for (int i = 0; i < 1500; ++i) {
        // Exponents from 2^-40 up, where the digit strings stay short enough to be quick.
        const int exponent = std::uniform_int_distribution<int>(-40, 1023)(random);
        const double mantissa = std::uniform_real_distribution<double>(1, 2)(random);
        values.push_back((random() & 1 ? -1 : 1) * std::ldexp(mantissa, exponent));
    }
    for (int i = 0; i < 1500; ++i) {
        const auto hundredths = static_cast<double>(random() % 100000000000000ull);
        double v = hundredths / 100;
        for (int step = static_cast<int>(random() % 9); step > 0; --step)
            v = std::nextafter(v, random() & 1 ? 0.0 : 1e300);
        values.push_back(v);
    }
    for (const double around : {1e15, 9223372036854775808.0 / 100, 1e-4, 1e13}) {
        double below = around, above = around;
        for (int i = 0; i < 50; ++i, below = std::nextafter(below, 0.0), above = std::nextafter(above, 1e300)) {
            values.push_back(below);
            values.push_back(above);
        }
    }
    values.insert(values.end(), {0.0, -0.0, 1.2999999999999998, 72.24999999999999, 5e-324, 1.7976931348623157e308});
    for (const double value : values) {
        EXPECT_EQ(figureOf(history::cutHundredths(value)), referenceFigure(value)) << std::hexfloat << value;
    }
}

// The pass's texts of both lines at an instant, in label order.
std::array<std::array<std::string, stats::kFigureCount>, stats::kLineCount> passTexts(
    const std::filesystem::path& dir, const std::string& now, const history::ShiftHours& shift) {
    const auto r = test_support::runProgram(UCHET_PASS_BINARY, {"--data", uchet::utf8Of(dir), "--now", now, "--from",
                                                                shift.fromText, "--to", shift.toText});
    EXPECT_EQ(r.status, 0) << r.err;
    std::array<std::array<std::string, stats::kFigureCount>, stats::kLineCount> texts;
    std::istringstream lines(r.out);
    std::string line;
    std::size_t n = 0;
    while (std::getline(lines, line)) {
        const auto tab = line.find('\t');
        const std::string label = line.substr(0, tab);
        if (label == "LabelDate" || label == "LabelTime") continue;
        if (n < 20) texts[n / 10][n % 10] = line.substr(tab + 1);
        ++n;
    }
    EXPECT_EQ(n, 20u) << r.out;
    return texts;
}

// The instant uchet-pass is run at for a shift ending on `day`: the last of its To minute;
// in the daily pause, which only moves the clock, its start, which shows the same window.
std::string passInstant(CalendarDate day, const history::ShiftHours& shift) {
    const int to = uchet::minuteOfDay(shift.toText);
    if (to >= uchet::minuteOfDay(stats::kDailyPauseStart) && to < uchet::minuteOfDay(stats::kDailyPauseEnd))
        return uchet::instantText({day, stats::kDailyPauseStart});
    return uchet::isoDateText(day) + " " + shift.toText + ":59.999";
}

class HistoryProperty : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        const auto turn = daysFrom({2025, 12, 28}, {2026, 1, 3});
        const auto month = daysFrom({2026, 2, 26}, {2026, 3, 2});
        std::vector<CalendarDate> days = turn;
        days.insert(days.end(), month.begin(), month.end());
        const auto plant = generatePlant(days, seed());
        plain_ = new fixture::TempDir("history-plain");
        history_test::writePlant(*plain_, plant);
        // The same records with 31 December also in the new year's tables, after their own
        // records: there the board itself sees the whole night over the turn of the year.
        auto merged = plant;
        for (const auto& line : stats::lineSpecs()) {
            const std::string prefix(line.TablePrefix);
            for (const auto& m : plant.tables.at(prefix + "2025.dbf"))
                if (m.date == CalendarDate{2025, 12, 31}) merged.tables[prefix + "2026.dbf"].push_back(m);
        }
        merged_ = new fixture::TempDir("history-merged");
        history_test::writePlant(*merged_, merged);
    }
    static void TearDownTestSuite() {
        delete plain_;
        delete merged_;
    }

    // The pass's texts at `instant` against the rows of `day` (both lines); the night over the
    // turn of the year against the tables where the board, too, sees the evening before.
    static void checkTexts(const std::array<std::array<std::string, stats::kFigureCount>, stats::kLineCount>& rows,
                           const history::ShiftHours& shift, CalendarDate day, const std::string& instant) {
        const bool yearTurnNight = shift.overnight() && day.month == 1 && day.day == 1;
        const auto pass = passTexts((yearTurnNight ? merged_ : plain_)->path(), instant, shift);
        for (std::size_t line = 0; line < 2; ++line) {
            EXPECT_EQ(rows[line], pass[line]) << "line " << line << " day " << uchet::isoDateText(day) << " shift "
                                              << shift.text() << " at " << instant << " seed " << seed();
        }
        ++passRuns_;
    }

    static void checkDay(const history::History& h, const history::HistoryRequest& request, CalendarDate day) {
        const auto index = static_cast<std::size_t>(day.dayNumber() - request.firstDay.dayNumber());
        checkTexts({h[0][index].texts, h[1][index].texts}, request.shift, day, passInstant(day, request.shift));
    }

    static std::vector<CalendarDate> dataDays() {
        auto days = daysFrom({2025, 12, 28}, {2026, 1, 3});
        const auto month = daysFrom({2026, 2, 26}, {2026, 3, 2});
        days.insert(days.end(), month.begin(), month.end());
        return days;
    }

    static bool isDataDay(CalendarDate day) {
        const auto days = dataDays();
        return std::find(days.begin(), days.end(), day) != days.end();
    }

    static std::size_t passRuns_;
    static fixture::TempDir* plain_;
    static fixture::TempDir* merged_;
};

fixture::TempDir* HistoryProperty::plain_ = nullptr;
fixture::TempDir* HistoryProperty::merged_ = nullptr;
std::size_t HistoryProperty::passRuns_ = 0;

TEST_F(HistoryProperty, EveryRowEqualsThePassAtTheEndOfItsWindow) {
    std::mt19937 random(seed() + 1);
    const auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
    const refdata::ReferenceLists lists = loadLists(plain_->path());
    // Shifts that matter by their ends, then random ones of both kinds.
    std::vector<history::ShiftHours> shifts = {{"08:00", "20:30"}, {"20:00", "08:00"}, {"00:00", "23:59"},
                                               {"12:00", "12:00"}, {"23:59", "00:00"}, {"20:30", "07:15"},
                                               {"19:00", "07:00"}, {"06:00", "07:29"}};
    while (shifts.size() < 24) {
        const std::string a = history::minuteText(pick(24 * 60)), b = history::minuteText(pick(24 * 60));
        shifts.push_back(shifts.size() % 2 ? history::ShiftHours{std::max(a, b), std::min(a, b)}
                                           : history::ShiftHours{std::min(a, b), std::max(a, b)});
    }
    const std::vector<CalendarDate> edges = {{2025, 12, 28}, {2025, 12, 31}, {2026, 1, 1}, {2026, 1, 2},
                                             {2026, 2, 28},  {2026, 3, 1},   {2026, 3, 2}};
    const uchet::LocalDateTime afterAll{{2026, 3, 10}, {12, 0, 0, 0}};
    std::size_t rows = 0;
    passRuns_ = 0;
    figuresPast63 = 0;
    for (const auto& shift : shifts) {
        // One request over both stretches of days and the empty ones between.
        const history::HistoryRequest request{{2025, 12, 28}, {2026, 3, 2}, shift};
        const history::History h = history::readHistory(plain_->path(), lists, request);
        ASSERT_EQ(h[0].size(), static_cast<std::size_t>(request.dayCount()));
        // Every row of the days with records and of the days next to them, which hold only the
        // strays dated a day off, and two of the empty days between (zeros: a uchet-pass run
        // each would only slow a run under an emulator).
        for (const CalendarDate day : dataDays()) {
            if (day > request.firstDay && !isDataDay(day.addDays(-1))) checkDay(h, request, day.addDays(-1));
            checkDay(h, request, day);
            if (day < request.lastDay && !isDataDay(day.addDays(1))) checkDay(h, request, day.addDays(1));
        }
        for (int i = 0; i < 2; ++i) checkDay(h, request, CalendarDate{2026, 1, 5}.addDays(pick(50)));
        rows += checkFigures(h, history::makeReport(h, request, afterAll), "shift " + shift.text());

        // On the calling thread alone every row is the same (a day and a night shift).
        if (&shift == &shifts[0] || &shift == &shifts[1]) {
            const history::History alone = history::readHistory(plain_->path(), lists, request, {1});
            for (std::size_t line = 0; line < 2; ++line)
                for (std::size_t d = 0; d < h[line].size(); ++d) EXPECT_EQ(alone[line][d].texts, h[line][d].texts);
        }
        // A one-day request gives the same row as the long one.
        const CalendarDate day = edges[static_cast<std::size_t>(pick(7))];
        const history::History one = history::readHistory(plain_->path(), lists, {day, day, shift});
        const auto index = static_cast<std::size_t>(day.dayNumber() - request.firstDay.dayNumber());
        for (std::size_t line = 0; line < 2; ++line) EXPECT_EQ(one[line][0].texts, h[line][index].texts);
    }
    RecordProperty("statement_rows", static_cast<int>(rows));
    RecordProperty("pass_runs", static_cast<int>(passRuns_));
    std::cout << "seed " << seed() << ": " << rows << " rows' figures, " << passRuns_ << " instants of uchet-pass, "
              << figuresPast63 << " figures of 2^63 hundredths or more\n";
    EXPECT_GT(figuresPast63, 0u) << "the absurd product never came into a shift";
}

// The row of a shift still under way is what the board shows at the moment of the report, also
// when the logger has written minutes ahead of it (the generated tables hold every minute of
// their days, so the minutes after the moment are there).
TEST_F(HistoryProperty, ARunningShiftsRowIsThePassAtTheMoment) {
    std::mt19937 random(seed() + 2);
    const auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
    const refdata::ReferenceLists lists = loadLists(plain_->path());
    const auto days = dataDays();
    const std::vector<history::ShiftHours> shifts = {{"08:00", "20:30"}, {"20:00", "08:00"}, {"00:00", "23:59"},
                                                     {"23:59", "00:00"}, {"19:00", "07:00"}, {"06:00", "18:00"}};
    // The evening and the morning of the night over the turn of the year, then drawn moments.
    std::vector<std::pair<uchet::LocalDateTime, history::ShiftHours>> moments = {
        {{{2025, 12, 31}, {22, 0, 0, 0}}, {"20:00", "08:00"}}, {{{2026, 1, 1}, {3, 0, 0, 0}}, {"20:00", "08:00"}}};
    while (moments.size() < 80) {
        int minute = pick(24 * 60);
        if (minute >= uchet::minuteOfDay(stats::kDailyPauseStart) &&
            minute <= uchet::minuteOfDay(stats::kDailyPauseEnd))
            continue;  // the daily pause shows the pass before it
        const uchet::TimeOfDay time{minute / 60, minute % 60, pick(60), pick(1000)};
        moments.push_back({{days[static_cast<std::size_t>(pick(static_cast<int>(days.size())))], time},
                           shifts[static_cast<std::size_t>(pick(static_cast<int>(shifts.size())))]});
    }
    std::size_t running = 0;
    passRuns_ = 0;
    for (const auto& [moment, shift] : moments) {
        const history::HistoryRequest request{moment.date.addDays(-1), moment.date.addDays(1), shift};
        const auto begun = history::begunDays(request, moment);
        ASSERT_TRUE(begun);
        const history::History h = history::readHistoryAt(plain_->path(), lists, *begun, moment);
        const history::Report report = history::makeReport(h, request, moment);
        const std::string what = "at " + uchet::instantText(moment) + " shift " + shift.text();
        checkFigures(h, report, what);
        for (std::size_t d = 0; d < report.lines[0].days.size(); ++d) {
            if (report.lines[0].days[d].complete) continue;
            ASSERT_FALSE(report.lines[1].days[d].complete) << what;
            const CalendarDate day = report.lines[0].days[d].date;
            checkTexts({h[0][d].texts, h[1][d].texts}, shift, day, uchet::instantText(moment));
            // The shift's page at that moment has the row's figures.
            const auto detail = history::readShiftDetail(plain_->path(), lists, {}, day, shift, moment);
            EXPECT_TRUE(detail.running) << what;
            for (std::size_t line = 0; line < 2; ++line)
                EXPECT_EQ(detail.lines[line].figures.texts, h[line][d].texts) << what << " line " << line;
            ++running;
        }
    }
    EXPECT_GE(running, moments.size() / 4) << "too few moments fall in a shift to show anything";
    std::cout << "seed " << seed() << ": " << running << " running rows at " << moments.size() << " moments\n";
}

TEST_F(HistoryProperty, TheNightOverTheTurnOfTheYearAlsoTakesLastYearsTable) {
    const refdata::ReferenceLists lists = loadLists(plain_->path());
    const history::ShiftHours night{"20:00", "08:00"};
    const CalendarDate newYear{2026, 1, 1};
    const history::History h = history::readHistory(plain_->path(), lists, {newYear, newYear, night});
    // The board reads the new year's table only, and so misses the evening of 31 December.
    const auto board = passTexts(plain_->path(), "2026-01-01 08:00:59.999", night);
    const auto whole = passTexts(merged_->path(), "2026-01-01 08:00:59.999", night);
    for (std::size_t line = 0; line < 2; ++line) {
        EXPECT_EQ(h[line][0].texts, whole[line]);
        EXPECT_NE(h[line][0].texts, board[line]);
    }
}

// On the evening of 31 December the night shift ending on 1 January is running, and the logger
// may not have begun the new year's tables: the board reads the old year's, and so does the
// statement made then, with or without the new ones.
TEST_F(HistoryProperty, TheNewYearsNightOnItsEveningNeedsNoNewYearsTable) {
    fixture::TempDir oldYearOnly("history-old-year");
    for (const char* name : {"Volum.dbf", "Tarif.DBF", "41272025.dbf", "47052025.dbf"})
        std::filesystem::copy_file(*plain_ / name, oldYearOnly / name);
    const refdata::ReferenceLists lists = loadLists(plain_->path());
    const history::ShiftHours night{"20:00", "08:00"};
    const uchet::LocalDateTime moment{{2025, 12, 31}, {22, 15, 30, 0}};
    const history::HistoryRequest request{{2025, 12, 30}, {2026, 1, 2}, night};
    const auto begun = history::begunDays(request, moment);
    ASSERT_TRUE(begun);
    ASSERT_EQ(begun->lastDay, (CalendarDate{2026, 1, 1}));
    const history::History without = history::readHistoryAt(oldYearOnly.path(), lists, *begun, moment);
    const history::History with = history::readHistoryAt(plain_->path(), lists, *begun, moment);
    const auto pass = passTexts(oldYearOnly.path(), uchet::instantText(moment), night);
    for (std::size_t line = 0; line < 2; ++line) {
        ASSERT_EQ(without[line].size(), 3u);
        EXPECT_EQ(without[line][2].texts, pass[line]);
        EXPECT_EQ(with[line][2].texts, pass[line]);
        EXPECT_NE(pass[line][0], "0") << "the evening has records";
    }
}

// Every tariff raised from 16.06.2026 and a night shift 20:00-08:00: the page of the shift
// ending on 16.06, the statement and the board agree at every moment of it. In the evening part
// the board adds up the evening's records alone at the tariffs of 15.06 (the minutes the logger
// already dated 16.06 are not its yet); from midnight on, all of them at those of 16.06.
TEST(ShiftAtTheMoment, ThePageTheStatementAndTheBoardAgreeAcrossATariffChange) {
    fixture::TempDir dir("shift-tariff-change");
    const CalendarDate evening{2026, 6, 15}, morning{2026, 6, 16};
    for (const char* prefix : {"4127", "4705"}) {
        fixture::writeLineTable(dir / (std::string(prefix) + "2026.dbf"), {{evening, "19:59", "11", "40"},
                                                                           {evening, "20:00", "11", "120"},
                                                                           {evening, "20:01", "11", "0"},
                                                                           {evening, "20:02", "11", "0"},
                                                                           {evening, "21:59", "12", "75"},
                                                                           {evening, "22:00", "12", "0"},
                                                                           {evening, "23:59", "11", "33"},
                                                                           {morning, "00:00", "11", "0"},
                                                                           {morning, "01:59", "12", "90"},
                                                                           {morning, "02:00", "12", "0"},
                                                                           {morning, "07:59", "11", "64"},
                                                                           {morning, "08:01", "11", "64"}});
    }
    fixture::writeVolums(dir / "Volum.dbf", {{"11", "1.5"}, {"12", "0.5"}});
    fixture::writeTarifs(dir / "Tarif.DBF", {{"20260101", "11", "2.43"},
                                             {"20260616", "11", "3.17"},
                                             {"20260101", "12", "1.11"},
                                             {"20260616", "12", "1.29"}});
    const refdata::ReferenceLists lists = loadLists(dir.path());
    const history::ShiftHours night{"20:00", "08:00"};
    const history::HistoryRequest request{morning, morning, night};
    std::array<std::string, stats::kFigureCount> eveningTexts, endTexts;
    for (const char* instant : {"2026-06-15 20:00:30.000", "2026-06-15 22:00:30.000", "2026-06-15 23:59:59.999",
                                "2026-06-16 00:00:00.000", "2026-06-16 02:00:30.000", "2026-06-16 08:00:59.999"}) {
        SCOPED_TRACE(instant);
        const uchet::LocalDateTime moment = *uchet::readInstant(instant);
        const auto pass = passTexts(dir.path(), instant, night);
        const auto detail = history::readShiftDetail(dir.path(), lists, {}, morning, night, moment);
        const history::History h = history::readHistoryAt(dir.path(), lists, request, moment);
        EXPECT_TRUE(detail.running);
        for (std::size_t line = 0; line < 2; ++line) {
            EXPECT_EQ(detail.lines[line].figures.texts, pass[line]) << "line " << line;
            EXPECT_EQ(h[line][0].texts, pass[line]) << "line " << line;
        }
        if (moment.time.hour == 22) eveningTexts = pass[0];
        if (moment.time.hour == 8) endTexts = pass[0];
    }
    // The evening's sum payable at 15.06's tariffs: 120 x 2.43 + 75 x 1.11 + 33 x 2.43.
    EXPECT_EQ(eveningTexts[4], "455,04");
    EXPECT_NE(endTexts[4], eveningTexts[4]);
}

}  // namespace
