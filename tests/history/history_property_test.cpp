// A history row is what the board showed at the end of its shift: for random shifts and days
// over generated tables, its ten texts equal what uchet-pass prints at the window's last instant.
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <sstream>

#include "core/formats.h"
#include "core/instant_text.h"
#include "dbf/session.h"
#include "dbf/table.h"
#include "generated_plant.h"
#include "history/history.h"
#include "run_program.h"

namespace {

using history_test::GeneratePlant;
using uchet::CalendarDate;

unsigned Seed() {
    if (const char* s = std::getenv("UCHET_HISTORY_SEED")) return static_cast<unsigned>(std::strtoul(s, nullptr, 10));
    return 20261222;
}

std::vector<CalendarDate> Days(CalendarDate first, CalendarDate last) {
    std::vector<CalendarDate> days;
    for (CalendarDate d = first; d <= last; d = d.addDays(1)) days.push_back(d);
    return days;
}

refdata::ReferenceLists LoadLists(const std::filesystem::path& dir) {
    dbf::Session session{std::vector<std::filesystem::path>{}};
    session.setAliasDirectory("Tolm", dir);
    dbf::Table volum("TableVolum", session), tarif("TableTarif", session);
    refdata::ReferenceLists lists;
    refdata::LoadReferenceLists(volum, tarif, lists);
    return lists;
}

// The pass's texts of both lines at an instant, in label order.
std::array<std::array<std::string, 10>, 2> PassTexts(const std::filesystem::path& dir, const std::string& now,
                                                     const history::ShiftHours& shift) {
    const auto r = test_support::runProgram(UCHET_PASS_BINARY, {"--data", dir.string(), "--now", now, "--from",
                                                         shift.FromText, "--to", shift.ToText});
    EXPECT_EQ(r.status, 0) << r.err;
    std::array<std::array<std::string, 10>, 2> texts;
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
std::string PassInstant(CalendarDate day, const history::ShiftHours& shift) {
    const int to = uchet::minuteOfDay(shift.ToText);
    if (to >= 7 * 60 && to < 7 * 60 + 30) return uchet::isoDateText(day) + " 07:00:00.000";
    return uchet::isoDateText(day) + " " + shift.ToText + ":59.999";
}

class HistoryProperty : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        const auto turn = Days({2025, 12, 28}, {2026, 1, 3});
        const auto month = Days({2026, 2, 26}, {2026, 3, 2});
        std::vector<CalendarDate> days = turn;
        days.insert(days.end(), month.begin(), month.end());
        const auto tables = GeneratePlant(days, Seed());
        plain_ = new fixture::TempDir("history-plain");
        history_test::WritePlant(*plain_, tables);
        // The same records with 31 December also in the new year's tables, after their own
        // records: there the board itself sees the whole night over the turn of the year.
        auto merged = tables;
        for (const auto& line : stats::LineSpecs()) {
            const std::string prefix(line.TablePrefix);
            for (const auto& m : tables.at(prefix + "2025.dbf"))
                if (m.date == CalendarDate{2025, 12, 31}) merged[prefix + "2026.dbf"].push_back(m);
        }
        merged_ = new fixture::TempDir("history-merged");
        history_test::WritePlant(*merged_, merged);
    }
    static void TearDownTestSuite() {
        delete plain_;
        delete merged_;
    }

    static void CheckDay(const history::History& h, const history::HistoryRequest& request, CalendarDate day) {
        const bool yearTurnNight = request.Shift.overnight() && day.month == 1 && day.day == 1;
        const auto pass = PassTexts((yearTurnNight ? merged_ : plain_)->path(), PassInstant(day, request.Shift),
                                    request.Shift);
        const auto index = static_cast<std::size_t>(day.dayNumber() - request.FirstDay.dayNumber());
        for (std::size_t line = 0; line < 2; ++line) {
            EXPECT_EQ(h[line][index].Texts, pass[line])
                << "line " << line << " day " << uchet::isoDateText(day) << " shift " << request.Shift.text()
                << " seed " << Seed();
        }
    }

    static fixture::TempDir* plain_;
    static fixture::TempDir* merged_;
};

fixture::TempDir* HistoryProperty::plain_ = nullptr;
fixture::TempDir* HistoryProperty::merged_ = nullptr;

TEST_F(HistoryProperty, EveryRowEqualsThePassAtTheEndOfItsWindow) {
    std::mt19937 random(Seed() + 1);
    const auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
    const refdata::ReferenceLists lists = LoadLists(plain_->path());
    // Shifts that matter by their ends, then random ones of both kinds.
    std::vector<history::ShiftHours> shifts = {
        {"08:00", "20:30"}, {"20:00", "08:00"}, {"00:00", "23:59"}, {"12:00", "12:00"},
        {"23:59", "00:00"}, {"20:30", "07:15"}, {"19:00", "07:00"}, {"06:00", "07:29"}};
    while (shifts.size() < 24) {
        const std::string a = history::MinuteText(pick(24 * 60)), b = history::MinuteText(pick(24 * 60));
        shifts.push_back(shifts.size() % 2 ? history::ShiftHours{std::max(a, b), std::min(a, b)}
                                           : history::ShiftHours{std::min(a, b), std::max(a, b)});
    }
    const std::vector<CalendarDate> edges = {{2025, 12, 28}, {2025, 12, 31}, {2026, 1, 1}, {2026, 1, 2},
                                             {2026, 2, 28}, {2026, 3, 1}, {2026, 3, 2}};
    for (const auto& shift : shifts) {
        // One request over both stretches of days and the empty ones between.
        const history::HistoryRequest request{{2025, 12, 28}, {2026, 3, 2}, shift};
        const history::History h = history::ReadHistory(plain_->path(), lists, request);
        ASSERT_EQ(h[0].size(), static_cast<std::size_t>(request.dayCount()));
        for (int i = 0; i < 3; ++i) CheckDay(h, request, edges[static_cast<std::size_t>(pick(7))]);
        CheckDay(h, request, request.FirstDay.addDays(pick(request.dayCount())));
        if (shift.overnight()) CheckDay(h, request, {2026, 1, 1});

        // On the calling thread alone every row is the same (a day and a night shift).
        if (&shift == &shifts[0] || &shift == &shifts[1]) {
            const history::History alone = history::ReadHistory(plain_->path(), lists, request, {1});
            for (std::size_t line = 0; line < 2; ++line)
                for (std::size_t d = 0; d < h[line].size(); ++d) EXPECT_EQ(alone[line][d].Texts, h[line][d].Texts);
        }
        // A one-day request gives the same row as the long one.
        const CalendarDate day = edges[static_cast<std::size_t>(pick(7))];
        const history::History one = history::ReadHistory(plain_->path(), lists, {day, day, shift});
        const auto index = static_cast<std::size_t>(day.dayNumber() - request.FirstDay.dayNumber());
        for (std::size_t line = 0; line < 2; ++line) EXPECT_EQ(one[line][0].Texts, h[line][index].Texts);
    }
}

TEST_F(HistoryProperty, TheNightOverTheTurnOfTheYearAlsoTakesLastYearsTable) {
    const refdata::ReferenceLists lists = LoadLists(plain_->path());
    const history::ShiftHours night{"20:00", "08:00"};
    const CalendarDate newYear{2026, 1, 1};
    const history::History h = history::ReadHistory(plain_->path(), lists, {newYear, newYear, night});
    // The board reads the new year's table only, and so misses the evening of 31 December.
    const auto board = PassTexts(plain_->path(), "2026-01-01 08:00:59.999", night);
    const auto whole = PassTexts(merged_->path(), "2026-01-01 08:00:59.999", night);
    for (std::size_t line = 0; line < 2; ++line) {
        EXPECT_EQ(h[line][0].Texts, whole[line]);
        EXPECT_NE(h[line][0].Texts, board[line]);
    }
}

}  // namespace
