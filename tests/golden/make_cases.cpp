// Writes the golden corpus's data directories: small plants of two line tables and the two
// reference tables, each with the uchet-pass arguments of its pass, in the situations where a
// figure goes wrong first, and a few history cases with uchet-report's arguments. Seeded: the
// same seed writes the same bytes. Run by scripts/golden only on purpose; the directories are
// committed, so a change here moves nothing by itself.
//
//     golden_make_cases OUT_DIR [SEED]
#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "core/calendar.h"
#include "dbfwrite/dbf_writer.h"

namespace {

using uchet::CalendarDate;
namespace fs = std::filesystem;

// Writes two handwritten cases, then a numbered run of random ones that cycle through the themes.
// One random engine feeds the whole run, so adding, dropping or moving a single draw changes the
// bytes of everything generated after it. For each case a PlantWriter first fixes the instant and
// window, then the products, and only then encodes the tables, because the tables read what the
// earlier steps left in its fields. The finished case is held in memory as file names and bytes
// until it is written out as one directory.
constexpr std::uint64_t kDefaultSeed = 20261224;
// With twelve themes this gives each one 25 cases, with serials 0 to 24. The numbers run from 002
// to 301, so three digits keep the directories in order.
constexpr int kGeneratedCases = 300;

// What each generated case is mostly about; every case also draws the others' ingredients now
// and then, so that they meet.
enum class Theme {
    // The enumerators must stay in the order of kThemeNames: main turns an index into a Theme by a
    // cast and takes the name by the same index.
    TrailingPoint,
    ForeignForms,
    BlankAndDeleted,
    OutOfOrder,
    DuplicateMinutes,
    ProductOne,
    UnknownProducts,
    TariffChanges,
    Overnight,
    YearEnd,
    DailyPause,
    DamagedNumber,
};
constexpr const char* kThemeNames[] = {"trailing-point",    "foreign-forms", "blank-deleted",    "out-of-order",
                                       "duplicate-minutes", "product-one",   "unknown-products", "tariff-changes",
                                       "overnight",         "year-end",      "daily-pause",      "damaged-number"};
// Counted from the names, so a theme without a name would never be generated.
constexpr int kThemes = static_cast<int>(std::size(kThemeNames));

struct Case {
    std::string name;
    // uchet-pass's, or for a history case uchet-report's without --format (the corpus runs it
    // with csv and with json).
    std::vector<std::string> arguments;
    bool history = false;
    // File name and bytes.
    std::vector<std::pair<std::string, std::string>> files;
};

class Random {
public:
    explicit Random(std::uint64_t seed) : engine_(seed) {}
    // Not std::uniform_int_distribution, whose draws differ between standard libraries: the
    // engine alone is specified to the bit, so every build writes the same corpus.
    int between(int low, int high) {
        return low + static_cast<int>(engine_() % static_cast<std::uint64_t>(high - low + 1));
    }
    bool chance(int percent) { return between(0, 99) < percent; }
    template <class T>
    const T& pick(const std::vector<T>& from) {
        return from[static_cast<std::size_t>(between(0, static_cast<int>(from.size()) - 1))];
    }

private:
    std::mt19937_64 engine_;
};

// Holds for 0 to 99 only; 7 gives "07".
std::string two(int n) { return std::string(1, static_cast<char>('0' + n / 10)) + static_cast<char>('0' + n % 10); }
std::string clockText(int minute) { return two(minute / 60) + ":" + two(minute % 60); }
std::string isoDate(CalendarDate d) { return std::to_string(d.year) + "-" + two(d.month) + "-" + two(d.day); }

// A whole number as some writer may leave it in a field of `width` bytes: exactly `width`
// bytes, so the fixture writer stores it as it stands.
std::string wholeNumberText(Random& random, int value, std::size_t width, int foreignPercent) {
    const std::string plain = std::to_string(value);
    std::vector<std::string> forms = {plain};
    if (random.chance(foreignPercent)) {
        const std::string sign = value < 0 ? "-" : "";
        const std::string digits = std::to_string(value < 0 ? -value : value);
        forms = {plain + ".",  plain + ".0",   plain + ".00", sign + "00" + digits,     (value < 0 ? "" : "+") + plain,
                 plain + "E0", plain + "0E-1", plain + ".E0", sign + digits + ".000e+0"};
        if (value % 10 == 0 && value != 0) forms.push_back(std::to_string(value / 10) + "E1");
    }
    std::string text = random.pick(forms);
    if (text.size() > width) text = plain;
    if (text.size() > width) text.resize(width);  // a figure too wide for its field: the writer's cut
    const std::size_t pad = width - text.size();
    const char padding = random.chance(foreignPercent / 4) ? '\0' : ' ';
    switch (random.chance(foreignPercent) ? random.between(0, 2) : 0) {
        case 1: return text + std::string(pad, padding);
        case 2: {
            const std::size_t left = static_cast<std::size_t>(random.between(0, static_cast<int>(pad)));
            return std::string(left, padding) + text + std::string(pad - left, padding);
        }
        default: return std::string(pad, padding) + text;
    }
}

// A float (volume, tariff) written with `places` decimals, or in another form a writer may
// leave: without trailing zeros, with a trailing point, with an exponent.
std::string decimalText(Random& random, double value, int places, std::size_t width, int foreignPercent) {
    std::string text = dbfwrite::decimalValue(value, places);
    if (random.chance(foreignPercent)) {
        // Stripping zeros stops at the point at the latest, so "1.500" becomes "1.5" and "2.000"
        // becomes "2.". The text therefore needs at least one decimal place.
        std::string trimmed = text;
        while (!trimmed.empty() && trimmed.back() == '0') trimmed.pop_back();
        // From "0.500" come "0.5", "0.50" and ".5". The last form scales by a hundred, 1.25 giving
        // "125E-2", which is exact only for values of at most two decimals, as the volumes and
        // tariffs listed below are.
        const std::vector<std::string> forms = {trimmed, trimmed.back() == '.' ? trimmed : trimmed + "0",
                                                trimmed.front() == '0' ? trimmed.substr(1) : trimmed,
                                                dbfwrite::decimalValue(value * 100, 0) + "E-2"};
        text = random.pick(forms);
    }
    if (text.size() > width) text = dbfwrite::decimalValue(value, places);
    if (text.size() > width) text.resize(width);
    return std::string(width - text.size(), ' ') + text;
}

struct Product {
    int kod;
    double volume;
};

// One plant: the reference tables and each line's records, around one instant.
class PlantWriter {
public:
    // The serial of the case within its theme steers what must come round in turn.
    PlantWriter(Random& random, Theme theme, int serial) : random_(random), theme_(theme), serial_(serial) {}

    Case write(const std::string& name) {
        Case c;
        c.name = name;
        chooseInstantAndWindow();
        chooseProducts();
        c.files.emplace_back("Volum.dbf", volumTable());
        c.files.emplace_back("Tarif.DBF", tarifTable());
        const int year = today_.year;
        const bool newYearTableMissing =
            theme_ == Theme::YearEnd && today_.month == 1 && today_.day == 1 && random_.chance(20);
        for (const std::string prefix : {"4127", "4705"}) {
            if (newYearTableMissing && prefix == "4127") continue;
            c.files.emplace_back(prefix + std::to_string(year) + ".dbf", lineTable(prefix == "4127"));
            // The year before's table, which the pass of 1 January does not read.
            if (today_.month == 1 && today_.day <= 2)
                c.files.emplace_back(prefix + std::to_string(year - 1) + ".dbf", lineTable(prefix == "4127", -1));
        }
        c.arguments = {"--data", ".", "--now", isoDate(today_) + " " + nowText_};
        if (fromText_ != "08:00" || toText_ != "20:30" || random_.chance(20)) {
            c.arguments.insert(c.arguments.end(), {"--from", fromText_, "--to", toText_});
        }
        return c;
    }

private:
    int foreignPercent() const {
        if (theme_ == Theme::TrailingPoint) return 0;  // the point is put in by pointPercent
        return theme_ == Theme::ForeignForms ? 70 : 15;
    }

    void chooseInstantAndWindow() {
        today_ = CalendarDate{random_.between(2025, 2027), random_.between(1, 12), random_.between(1, 28)};
        int minute = random_.between(8 * 60, 20 * 60 + 59);
        int second = random_.between(0, 59), millisecond = random_.between(0, 999);
        fromText_ = "08:00";
        toText_ = "20:30";
        if (random_.chance(15)) {
            const int from = random_.between(0, 12) * 60 + random_.pick(std::vector<int>{0, 15, 30});
            fromText_ = clockText(from);
            toText_ = clockText(std::min(23 * 60 + 59, from + random_.between(60, 12 * 60)));
        }
        if (theme_ == Theme::Overnight || theme_ == Theme::YearEnd ||
            (theme_ != Theme::DailyPause && random_.chance(10))) {
            fromText_ = clockText(random_.between(18, 22) * 60 + random_.pick(std::vector<int>{0, 30}));
            toText_ = clockText(random_.between(6, 9) * 60 + random_.pick(std::vector<int>{0, 30}));
            // The morning part, the evening part, or the very minute the window opens.
            minute = random_.chance(50) ? random_.between(0, 7 * 60 - 1) : random_.between(17 * 60, 23 * 60 + 59);
            if (random_.chance(10)) {
                minute = (fromText_[0] - '0') * 600 + (fromText_[1] - '0') * 60 + (fromText_[3] - '0') * 10 +
                         (fromText_[4] - '0');
                second = 0;
                millisecond = random_.chance(50) ? 0 : 1;
            }
        }
        if (theme_ == Theme::YearEnd) {
            const bool morning = random_.chance(60);
            today_ = morning ? CalendarDate{random_.between(2025, 2027), 1, random_.chance(80) ? 1 : 2}
                             : CalendarDate{random_.between(2025, 2027), 12, 31};
            if (morning && minute >= 17 * 60) minute = random_.between(0, 7 * 60 - 1);
        }
        if (theme_ == Theme::DailyPause) {
            // The pause is after 07:00:00.000 and before 07:30:00.000: its edges and their neighbours.
            const std::vector<std::pair<int, int>> instants = {{7 * 3600, 0},           {7 * 3600, 1},
                                                               {7 * 3600 - 1, 999},     {7 * 3600 + 29 * 60 + 59, 999},
                                                               {7 * 3600 + 30 * 60, 0}, {7 * 3600 + 30 * 60, 1},
                                                               {7 * 3600 + 15 * 60, 0}, {7 * 3600 + 60, 500}};
            const auto [seconds, ms] = instants[static_cast<std::size_t>(serial_) % instants.size()];
            minute = seconds / 60;
            second = seconds % 60;
            millisecond = ms;
            if (random_.chance(50)) {
                fromText_ = "06:00";
                toText_ = "18:00";
            }
        }
        nowMinute_ = minute;
        nowText_ = clockText(minute) + ":" + two(second) + "." + std::to_string(1000 + millisecond).substr(1);
    }

    void chooseProducts() {
        const std::vector<double> volumes = {0.33, 0.5, 1.0, 1.5, 2.0, 5.0, 19.0, 0.25, 1.25, 0.75};
        products_.clear();
        const int n = random_.between(1, 4);
        // Codes are drawn independently, so two products may share one.
        for (int i = 0; i < n; ++i) products_.push_back({random_.between(2, 60), random_.pick(volumes)});
        if (theme_ == Theme::TrailingPoint && random_.chance(50)) products_.push_back({52, 1.5});
        if (theme_ == Theme::ProductOne || random_.chance(10)) products_.push_back({1, random_.pick(volumes)});
        std::vector<int> codes;
        for (const auto& p : products_) codes.push_back(p.kod);
        codesInUse_ = codes;
        if (theme_ == Theme::UnknownProducts || random_.chance(10)) {
            // Product codes end at 60, so neither this code nor 0 can match one in the reference
            // tables.
            codesInUse_.push_back(random_.between(100, 999));  // in neither list
            codesInUse_.push_back(0);
        }
        // Code 1 is in the list already; the second entry doubles its weight when records pick
        // their codes. Beside two other products it is drawn in two of four picks instead of one
        // of three.
        if (theme_ == Theme::ProductOne) codesInUse_.push_back(1);
    }

    std::string volumTable() {
        std::vector<dbfwrite::Record> rows;
        for (const auto& p : products_) {
            rows.push_back({{wholeNumberText(random_, p.kod, 6, foreignPercent()),
                             decimalText(random_, p.volume, 3, 10, foreignPercent())}});
            // The figure is far from every real volume, so a reader that took the later row would
            // show it plainly in the result.
            if (random_.chance(5)) rows.push_back({{std::to_string(p.kod), "99.000"}});  // a later duplicate: not used
        }
        // There is always at least one row to remove, as chooseProducts adds at least one product.
        // The table may be left empty.
        if (theme_ == Theme::UnknownProducts && random_.chance(50)) rows.pop_back();  // a code with a tariff only
        return dbfwrite::encodeTable({{"KOD", 'N', 6, 0}, {"VOLUM", 'N', 10, 3}}, rows);
    }

    std::string tarifTable() {
        std::vector<dbfwrite::Record> rows;
        const std::vector<double> tariffs = {2.5, 3.0, 0.75, 1.15, 4.2, 0.1, 12.0, 0.33};
        for (const auto& p : products_) {
            if (theme_ == Theme::UnknownProducts && random_.chance(30)) continue;  // a volume, no tariff
            const int changes = theme_ == Theme::TariffChanges ? random_.between(2, 4) : random_.between(1, 2);
            for (int i = 0; i < changes; ++i) {
                std::string begin;
                // Draws 3 and 4 both fall to the default, so two rows in five begin in the past.
                // The rows are not sorted by date, so the tariff in force cannot be found by
                // position.
                switch (random_.between(0, 4)) {
                    case 0: break;  // blank: always in force
                    case 1: begin = dbfwrite::dateValue(today_); break;
                    case 2: begin = dbfwrite::dateValue(today_.addDays(1)); break;  // from tomorrow
                    default: begin = dbfwrite::dateValue(today_.addDays(-random_.between(1, 400))); break;
                }
                rows.push_back({{begin, wholeNumberText(random_, p.kod, 6, foreignPercent()),
                                 decimalText(random_, random_.pick(tariffs), 2, 12, foreignPercent())},
                                random_.chance(5)});
            }
        }
        return dbfwrite::encodeTable({{"BEGDAT", 'D', 8, 0}, {"KOD", 'N', 6, 0}, {"TARIF", 'N', 12, 4}}, rows);
    }

    // Records stay as numbers until their order and repeats are settled; only then are they turned
    // into field texts.
    struct Minute {
        CalendarDate date;
        int minute;  // of the day, or -1 for a blank TIME
        int kod;
        int count;
    };

    std::string lineTable(bool pet, int yearOffset = 0) {
        // A quarter of the tables carry COUNT as N(4,0), the rest N(6,0); KOD N(5,0) or N(6,0).
        const std::uint8_t countWidth = random_.chance(25) || theme_ == Theme::TrailingPoint ? 4 : 6;
        const std::uint8_t kodWidth = random_.chance(50) ? 5 : 6;
        const std::uint8_t timeWidth = random_.chance(10) ? 8 : 5;
        const std::vector<dbfwrite::FieldSpec> fields = {{"DATE", 'D', 8, 0},
                                                         {"TIME", 'C', timeWidth, 0},
                                                         {"KOD", 'N', kodWidth, 0},
                                                         {"COUNT", 'N', countWidth, 0}};

        const CalendarDate day = yearOffset == 0 ? today_ : today_.addDays(-today_.day);  // 31 Dec of the year before
        std::vector<Minute> minutes;
        const int records = random_.between(3, 40);
        const int rate = pet ? 25 : 10;
        for (int i = 0; i < records; ++i) {
            CalendarDate date = day;
            const int which = random_.between(0, 9);
            if (which < 3 && yearOffset == 0) date = day.addDays(-1);
            if (which == 3) date = day.addDays(-2);
            if (which == 4 && random_.chance(30)) date = day.addDays(1);
            const int minute = random_.chance(70) ? std::clamp(nowMinute_ - random_.between(0, 600), 0, 1439)
                                                  : random_.between(0, 1439);
            int count = random_.chance(20) ? 0 : random_.between(1, rate + 5);
            if (random_.chance(3)) count = random_.between(100, 999);
            minutes.push_back({date, minute, random_.pick(codesInUse_), count});
        }
        // Walk order is file order within a date: a logger writes in time order, so sort unless
        // the records are meant to come out of order.
        std::stable_sort(minutes.begin(), minutes.end(), [](const Minute& a, const Minute& b) {
            return a.date.dayNumber() != b.date.dayNumber() ? a.date.dayNumber() < b.date.dayNumber()
                                                            : a.minute < b.minute;
        });
        if (theme_ == Theme::OutOfOrder || random_.chance(10)) {
            for (std::size_t i = 0; i < minutes.size() / 3 + 1; ++i) {
                const auto a = static_cast<std::size_t>(random_.between(0, static_cast<int>(minutes.size()) - 1));
                const auto b = static_cast<std::size_t>(random_.between(0, static_cast<int>(minutes.size()) - 1));
                std::swap(minutes[a], minutes[b]);
            }
        }
        if (theme_ == Theme::DuplicateMinutes || random_.chance(10)) {
            const int copies = random_.between(1, 5);
            for (int i = 0; i < copies && !minutes.empty(); ++i) {
                const auto at = static_cast<std::size_t>(random_.between(0, static_cast<int>(minutes.size()) - 1));
                Minute twin = minutes[at];
                if (random_.chance(50)) twin.count = random_.between(0, rate);
                minutes.insert(minutes.begin() + static_cast<std::ptrdiff_t>(at) + 1, twin);
            }
        }

        const int pointPercent = theme_ == Theme::TrailingPoint ? 60 : 5;
        std::vector<dbfwrite::Record> lineRecords;
        for (const auto& m : minutes) {
            dbfwrite::Record r;
            std::string time = clockText(m.minute);
            if (timeWidth == 8 && random_.chance(30)) time += ":00";
            std::string kod = wholeNumberText(random_, m.kod, kodWidth, foreignPercent());
            std::string count = wholeNumberText(random_, m.count, countWidth, foreignPercent());
            if (random_.chance(pointPercent)) count = pointed(m.count, countWidth);
            if (random_.chance(pointPercent)) kod = pointed(m.kod, kodWidth);
            const bool blanks = theme_ == Theme::BlankAndDeleted || random_.chance(5);
            if (blanks && random_.chance(15)) count = std::string(countWidth, random_.chance(70) ? ' ' : '\0');
            if (blanks && random_.chance(10)) kod = std::string(kodWidth, ' ');
            r.values = {dbfwrite::dateValue(m.date), time, kod, count};
            if (blanks && random_.chance(5)) r.values = {"", "", "", ""};  // a record left blank
            if (blanks && random_.chance(5)) r.values[1] = "";
            r.deleted = blanks && random_.chance(15);
            lineRecords.push_back(std::move(r));
        }
        if (theme_ == Theme::DamagedNumber && !lineRecords.empty() && yearOffset == 0 &&
            random_.chance(pet ? 70 : 50)) {
            const std::vector<std::string> damage = {"abc",   "12a",  "N/A", "1-2",  "++5", "5-",
                                                     "1 2",   "inf",  "nan", "0x10", "1,5", "26.5",
                                                     "25E-1", "1.2.", "E",   ".",    "-",   "9e99"};
            auto& r =
                lineRecords[static_cast<std::size_t>(random_.between(0, static_cast<int>(lineRecords.size()) - 1))];
            std::string bad = random_.pick(damage);
            const std::size_t field = random_.chance(60) ? 3 : 2;
            const std::size_t width = field == 3 ? countWidth : kodWidth;
            if (bad.size() > width) bad.resize(width);
            r.values[field] = std::string(width - bad.size(), ' ') + bad;
        }
        return dbfwrite::encodeTable(fields, lineRecords);
    }

    // A whole number with a trailing point, right-aligned ("  26.") or left-aligned ("26.  ").
    std::string pointed(int value, std::size_t width) {
        std::string text = std::to_string(value) + ".";
        // When the point does not fit, the plain figure is written: 1000 in four bytes has no room
        // for it.
        if (text.size() > width) return wholeNumberText(random_, value, width, 0);
        const std::size_t pad = width - text.size();
        return random_.chance(70) ? std::string(pad, ' ') + text : text + std::string(pad, ' ');
    }

    // The engine belongs to main and is shared by all the writers, so it must outlive each of
    // them.
    Random& random_;
    Theme theme_;
    int serial_;
    CalendarDate today_{2026, 1, 1};
    int nowMinute_ = 0;
    std::string nowText_, fromText_, toText_;
    std::vector<Product> products_;
    // A list, not a set: repeated codes are drawn more often.
    std::vector<int> codesInUse_;
};

// The two cases the fault was first seen in, written by hand: one record whose COUNT N(4,0)
// holds " 26.", and one whose KOD N(5,0) holds "  52.", a product with a volume and a tariff.
std::vector<Case> firstSeenCases() {
    const CalendarDate day{2026, 3, 16};
    const std::vector<dbfwrite::FieldSpec> line = {{"DATE", 'D', 8, 0},
                                                   {"TIME", 'C', 5, 0},
                                                   {"KOD", 'N', 5, 0},
                                                   {"COUNT", 'N', 4, 0}};
    const std::string volum =
        dbfwrite::encodeTable({{"KOD", 'N', 6, 0}, {"VOLUM", 'N', 10, 3}}, {{{"52", "1.500"}}, {{"7", "0.500"}}});
    const std::string tarif = dbfwrite::encodeTable({{"BEGDAT", 'D', 8, 0}, {"KOD", 'N', 6, 0}, {"TARIF", 'N', 12, 4}},
                                                    {{{"", "52", "2.5000"}}, {{"", "7", "1.0000"}}});
    const std::string empty = dbfwrite::encodeTable(line, {});
    const std::vector<std::string> arguments = {"--data", ".", "--now", "2026-03-16 12:00:00.000"};
    Case count{"000-count-26-with-point", arguments, false, {}};
    count.files = {{"Volum.dbf", volum},
                   {"Tarif.DBF", tarif},
                   {"41272026.dbf",
                    dbfwrite::encodeTable(line, {{{dbfwrite::dateValue(day), "10:00", "    7", " 26."}}})},
                   {"47052026.dbf", empty}};
    Case kod{"001-kod-52-with-point", arguments, false, {}};
    kod.files = {{"Volum.dbf", volum},
                 {"Tarif.DBF", tarif},
                 {"41272026.dbf", empty},
                 {"47052026.dbf",
                  dbfwrite::encodeTable(line, {{{dbfwrite::dateValue(day), "10:00", "  52.", "  10"}}})}};
    return {count, kod};
}

// History cases: uchet-report's statements over several days, each made by hand around one
// thing a statement got wrong or must keep.
const std::vector<dbfwrite::FieldSpec> kLineFields = {{"DATE", 'D', 8, 0},
                                                      {"TIME", 'C', 5, 0},
                                                      {"KOD", 'N', 5, 0},
                                                      {"COUNT", 'N', 6, 0}};

struct HistoryMinute {
    CalendarDate date;
    int minute;
    std::string kod, count;
};

// A line's minutes of one product, every `step` minutes from `first` to `last`, with a count
// drawn from the minute (idle now and then) and, on ПЭТ-12, the number forms of other writers.
std::vector<HistoryMinute> historyRun(CalendarDate date, int first, int last, int step, const std::string& kod,
                                      bool foreign) {
    std::vector<HistoryMinute> minutes;
    for (int m = first; m <= last; m += step) {
        const int count = (m + date.day) % 7 == 0 ? 0 : 5 + (m + 3 * date.day) % 23;
        std::string text = std::to_string(count);
        if (foreign && m % 5 == 0) text = text + ".";
        if (foreign && m % 5 == 1) text = "+" + text;
        if (foreign && m % 5 == 2) text = text + "E0";
        minutes.push_back({date, m, kod, text});
    }
    return minutes;
}

std::string historyTable(const std::vector<HistoryMinute>& minutes) {
    std::vector<dbfwrite::Record> records;
    for (const auto& m : minutes)
        records.push_back({{dbfwrite::dateValue(m.date), clockText(m.minute), m.kod, m.count}});
    return dbfwrite::encodeTable(kLineFields, records);
}

std::string historyTarif(const std::vector<dbfwrite::Record>& rows, std::uint8_t width = 12,
                         std::uint8_t decimals = 4) {
    return dbfwrite::encodeTable({{"BEGDAT", 'D', 8, 0}, {"KOD", 'N', 6, 0}, {"TARIF", 'N', width, decimals}}, rows);
}

const std::string kHistoryVolum = dbfwrite::encodeTable({{"KOD", 'N', 6, 0}, {"VOLUM", 'N', 10, 3}},
                                                        {{{"11", "1.500"}}, {{"12", "0.500"}}, {{"1", "0.330"}}});

std::vector<HistoryMinute> joined(std::initializer_list<std::vector<HistoryMinute>> parts) {
    std::vector<HistoryMinute> all;
    for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

std::vector<Case> historyCases() {
    std::vector<Case> cases;
    // Day shifts over the first of a month, whose tariffs change then; a changeover (code 1),
    // a product without a volume, idle minutes; all shifts over at the moment of the report.
    {
        Case c{"history-000-tariff-changes", {}, true, {}};
        c.arguments = {"--data",    ".",          "--from-date", "2026-02-27",
                       "--to-date", "2026-03-02", "--now",       "2026-03-03 09:00:00.000"};
        std::vector<HistoryMinute> pet, l1;
        for (const CalendarDate day : {CalendarDate{2026, 2, 27}, {2026, 2, 28}, {2026, 3, 1}, {2026, 3, 2}}) {
            pet = joined({pet, historyRun(day, 7 * 60 + 50, 12 * 60, 3, "11", true),
                          historyRun(day, 12 * 60 + 1, 12 * 60 + 9, 1, "1", false),
                          historyRun(day, 12 * 60 + 10, 20 * 60 + 40, 4, "12", true)});
            l1 = joined({l1, historyRun(day, 8 * 60, 20 * 60 + 30, 5, day.day % 2 ? "12" : "14", false)});
        }
        c.files = {{"Volum.dbf", kHistoryVolum},
                   {"Tarif.DBF", historyTarif({{{"", "11", "1.3500"}},
                                               {{"20260301", "11", "1.4500"}},
                                               {{"", "12", "0.9500"}},
                                               {{"20260302", "12", "1.0500"}},
                                               {{"", "14", "3.3330"}},
                                               {{"", "1", "0.4000"}}})},
                   {"41272026.dbf", historyTable(pet)},
                   {"47052026.dbf", historyTable(l1)}};
        cases.push_back(c);
    }
    // Night shifts over the turn of the year: the night ending on 1 January also takes the
    // evening of 31 December from the old year's table.
    {
        Case c{"history-001-night-over-new-year", {}, true, {}};
        c.arguments = {"--data",     ".",       "--from-date", "2025-12-30", "--to-date",
                       "2026-01-02", "--shift", "20:00-08:00", "--now",      "2026-01-02 12:00:00.000"};
        std::vector<HistoryMinute> old[2], young[2];
        for (int line = 0; line < 2; ++line) {
            const std::string kod = line == 0 ? "11" : "12";
            for (const CalendarDate day : {CalendarDate{2025, 12, 29}, {2025, 12, 30}, {2025, 12, 31}})
                old[line] = joined({old[line], historyRun(day, 0, 8 * 60 + 30, 7 + line, kod, line == 0),
                                    historyRun(day, 19 * 60 + 30, 23 * 60 + 59, 6 + line, kod, line == 0)});
            for (const CalendarDate day : {CalendarDate{2026, 1, 1}, {2026, 1, 2}})
                young[line] = joined({young[line], historyRun(day, 0, 8 * 60 + 30, 7 + line, kod, line == 0),
                                      historyRun(day, 19 * 60 + 30, 23 * 60 + 59, 6 + line, kod, line == 0)});
        }
        c.files = {{"Volum.dbf", kHistoryVolum},
                   {"Tarif.DBF",
                    historyTarif({{{"", "11", "1.2000"}}, {{"20260101", "11", "1.3000"}}, {{"", "12", "0.7500"}}})},
                   {"41272025.dbf", historyTable(old[0])},
                   {"47052025.dbf", historyTable(old[1])},
                   {"41272026.dbf", historyTable(young[0])},
                   {"47052026.dbf", historyTable(young[1])}};
        cases.push_back(c);
    }
    // A tariff of 2^63 hundredths and more: one record of Линия 1 whose sum payable is about
    // 4.8E19 roubles, which the statement must give in full.
    {
        Case c{"history-002-payable-past-2-63", {}, true, {}};
        c.arguments = {"--data",     ".",       "--from-date", "2000-03-20", "--to-date",
                       "2000-03-20", "--shift", "00:00-23:59", "--now",      "2000-03-21 10:00:00.000"};
        c.files = {{"Volum.dbf", kHistoryVolum},
                   {"Tarif.DBF", historyTarif({{{"20000320", "18", "6860842828659999207"}}}, 20, 0)},
                   {"41272000.dbf", historyTable({})},
                   {"47052000.dbf", historyTable({{{2000, 3, 20}, 4 * 60 + 35, "18", "7"}})}};
        cases.push_back(c);
    }
    // Rows each below 2^63 hundredths whose totals are not: a tariff of 2.3E15 roubles.
    {
        Case c{"history-003-totals-past-2-63", {}, true, {}};
        c.arguments = {"--data",    ".",          "--from-date", "2026-05-04",
                       "--to-date", "2026-05-06", "--now",       "2026-05-07 08:00:00.000"};
        std::vector<HistoryMinute> pet;
        for (const CalendarDate day : {CalendarDate{2026, 5, 4}, {2026, 5, 5}, {2026, 5, 6}})
            pet.push_back({day, 10 * 60, "11", "20"});
        c.files = {{"Volum.dbf", kHistoryVolum},
                   {"Tarif.DBF", historyTarif({{{"", "11", "2305843009213693.95"}}, {{"", "12", "0.5000"}}}, 20, 2)},
                   {"41272026.dbf", historyTable(pet)},
                   {"47052026.dbf", historyTable(historyRun({2026, 5, 5}, 9 * 60, 11 * 60, 2, "12", false))}};
        cases.push_back(c);
    }
    // The night shift under way at 23:00, with records ahead of the moment: a logger whose
    // clock runs fast has written the rest of the evening and tomorrow morning's minutes, whose
    // tariffs start tomorrow. The running row is what the board shows at 23:00: the evening's
    // records (those after 23:00 too), at today's tariffs, and none dated tomorrow.
    {
        Case c{"history-004-running-night-with-records-ahead", {}, true, {}};
        c.arguments = {"--data",     ".",       "--from-date", "2026-06-14", "--to-date",
                       "2026-06-20", "--shift", "20:00-08:00", "--now",      "2026-06-15 23:00:00.000"};
        std::vector<HistoryMinute> lines[2];
        for (int line = 0; line < 2; ++line) {
            const std::string kod = line == 0 ? "11" : "12";
            lines[line] = joined({historyRun({2026, 6, 13}, 20 * 60, 23 * 60 + 59, 5, kod, line == 0),
                                  historyRun({2026, 6, 14}, 0, 8 * 60, 5, kod, line == 0),
                                  historyRun({2026, 6, 14}, 20 * 60, 23 * 60 + 59, 5, kod, line == 0),
                                  historyRun({2026, 6, 15}, 0, 8 * 60, 5, kod, line == 0),
                                  historyRun({2026, 6, 15}, 20 * 60, 23 * 60, 5, kod, line == 0),
                                  // ahead of the moment
                                  historyRun({2026, 6, 15}, 23 * 60 + 5, 23 * 60 + 59, 5, kod, line == 0),
                                  historyRun({2026, 6, 16}, 0, 7 * 60 + 30, 5, kod, line == 0)});
        }
        c.files = {{"Volum.dbf", kHistoryVolum},
                   {"Tarif.DBF", historyTarif({{{"", "11", "1.2000"}},
                                               {{"20260616", "11", "9.9900"}},
                                               {{"", "12", "0.7500"}},
                                               {{"20260616", "12", "8.8800"}}})},
                   {"41272026.dbf", historyTable(lines[0])},
                   {"47052026.dbf", historyTable(lines[1])}};
        cases.push_back(c);
    }
    // The night shift 20:00-08:00 with every tariff raised from the day it ends, under way: in
    // its evening part (22:00:30 of 15.06) and in its morning part (02:00:30 of 16.06), each
    // with the minutes the logger has written by then. The evening's row is the board's at that
    // moment, the evening's records at the tariffs of 15.06; the morning's has both days'
    // records at those of 16.06.
    for (const bool morning : {false, true}) {
        Case c{morning ? "history-007-running-night-morning-tariffs-risen"
                       : "history-006-running-night-evening-before-tariffs-rise",
               {},
               true,
               {}};
        c.arguments = {"--data",      ".",
                       "--from-date", "2026-06-14",
                       "--to-date",   "2026-06-17",
                       "--shift",     "20:00-08:00",
                       "--now",       morning ? "2026-06-16 02:00:30.000" : "2026-06-15 22:00:30.000"};
        std::vector<HistoryMinute> lines[2];
        for (int line = 0; line < 2; ++line) {
            const std::string kod = line == 0 ? "11" : "12";
            lines[line] =
                joined({historyRun({2026, 6, 13}, 20 * 60, 23 * 60 + 59, 3, kod, line == 0),
                        historyRun({2026, 6, 14}, 0, 8 * 60, 3, kod, line == 0),
                        historyRun({2026, 6, 14}, 20 * 60, 23 * 60 + 59, 3, kod, line == 0),
                        historyRun({2026, 6, 15}, 0, 8 * 60, 3, kod, line == 0),
                        historyRun({2026, 6, 15}, 20 * 60, morning ? 23 * 60 + 59 : 22 * 60, 3, kod, line == 0)});
            if (morning) lines[line] = joined({lines[line], historyRun({2026, 6, 16}, 0, 2 * 60, 3, kod, line == 0)});
        }
        c.files = {{"Volum.dbf", kHistoryVolum},
                   {"Tarif.DBF", historyTarif({{{"20260101", "11", "1.6200"}},
                                               {{"20260616", "11", "1.9400"}},
                                               {{"20260101", "12", "0.8800"}},
                                               {{"20260616", "12", "1.0700"}}})},
                   {"41272026.dbf", historyTable(lines[0])},
                   {"47052026.dbf", historyTable(lines[1])}};
        cases.push_back(c);
    }
    // A yearly table cut short, as a copy that stopped leaves it: its header counts four days of
    // ПЭТ-12's minutes, the file holds the first two and a piece of a record. The board reads
    // the records there are; a statement would list the last two days as days without output,
    // so it is refused, naming the file, the header's count and the whole records present.
    {
        Case c{"history-005-year-table-cut-short", {}, true, {}};
        c.arguments = {"--data",    ".",          "--from-date", "2026-09-07",
                       "--to-date", "2026-09-10", "--now",       "2026-09-11 09:00:00.000"};
        std::vector<HistoryMinute> pet, l1;
        for (const CalendarDate day : {CalendarDate{2026, 9, 7}, {2026, 9, 8}, {2026, 9, 9}, {2026, 9, 10}}) {
            pet = joined({pet, historyRun(day, 8 * 60, 20 * 60 + 30, 5, "11", true)});
            l1 = joined({l1, historyRun(day, 8 * 60, 20 * 60 + 30, 6, "12", false)});
        }
        const std::string whole = historyTable(pet);
        const std::size_t headerLength =
            static_cast<unsigned char>(whole[8]) | (static_cast<unsigned char>(whole[9]) << 8);
        const std::size_t recordLength =
            static_cast<unsigned char>(whole[10]) | (static_cast<unsigned char>(whole[11]) << 8);
        c.files = {{"Volum.dbf", kHistoryVolum},
                   {"Tarif.DBF", historyTarif({{{"", "11", "1.3500"}}, {{"", "12", "0.9500"}}})},
                   {"41272026.dbf", whole.substr(0, headerLength + pet.size() / 2 * recordLength + 7)},
                   {"47052026.dbf", historyTable(l1)}};
        cases.push_back(c);
    }
    return cases;
}

void writeCase(const fs::path& root, const Case& c) {
    const fs::path dir = root / c.name;
    fs::create_directories(dir);
    for (const auto& [name, bytes] : c.files) dbfwrite::writeFile(dir / name, bytes);
    std::ofstream args(dir / (c.history ? "report-args" : "args"), std::ios::binary);
    for (const auto& a : c.arguments) args << a << '\n';
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: golden_make_cases OUT_DIR [SEED]\n");
        return 2;
    }
    const fs::path root = argv[1];
    std::uint64_t seed = kDefaultSeed;
    if (argc == 3) {
        const std::string_view text = argv[2];
        if (std::from_chars(text.data(), text.data() + text.size(), seed).ptr != text.data() + text.size()) {
            std::fprintf(stderr, "golden_make_cases: the seed is a whole number, not '%s'\n", argv[2]);
            return 2;
        }
    }
    for (const auto& c : firstSeenCases()) writeCase(root, c);
    for (const auto& c : historyCases()) writeCase(root, c);
    Random random(seed);
    for (int i = 0; i < kGeneratedCases; ++i) {
        const int theme = i % kThemes;
        char number[8];
        std::snprintf(number, sizeof number, "%03d", i + 2);
        PlantWriter writer(random, static_cast<Theme>(theme), i / kThemes);
        writeCase(root, writer.write(std::string(number) + "-" + kThemeNames[theme]));
    }
    return 0;
}
