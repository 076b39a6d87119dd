// The readers of date and time texts (the board's dd.mm.yyyy and H:MM[:SS], the command lines'
// YYYY-MM-DD and instants, the logger's HH:MM) against references written here: the text cut at
// its separators and each piece checked on its own, the calendar asked of std::chrono.
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "core/formats.h"
#include "core/instant_text.h"
#include "core/minute_of_day.h"

namespace {

constexpr std::uint64_t kSeed = 20261226;
constexpr int kTexts = 200000;

std::vector<std::string_view> split(std::string_view text, char separator) {
    std::vector<std::string_view> pieces;
    for (std::size_t start = 0;;) {
        const std::size_t at = text.find(separator, start);
        pieces.push_back(text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
        if (at == std::string_view::npos) return pieces;
        start = at + 1;
    }
}

// The piece's value when it is digits only and their count is within [min, max].
std::optional<int> digitsValue(std::string_view piece, std::size_t min, std::size_t max) {
    if (piece.size() < min || piece.size() > max) return std::nullopt;
    int value = 0;
    for (const char c : piece) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

// A real day of the years 1 to 9999, as std::chrono's calendar says.
std::optional<uchet::CalendarDate> realDay(std::optional<int> year, std::optional<int> month, std::optional<int> day) {
    if (!year || !month || !day || *year < 1) return std::nullopt;
    const std::chrono::year_month_day ymd{std::chrono::year{*year}, std::chrono::month{static_cast<unsigned>(*month)},
                                          std::chrono::day{static_cast<unsigned>(*day)}};
    if (*month < 1 || *day < 1 || !ymd.ok()) return std::nullopt;
    return uchet::CalendarDate{*year, *month, *day};
}

std::optional<uchet::TimeOfDay> realTime(std::optional<int> h, std::optional<int> m, std::optional<int> s, int ms = 0) {
    if (!h || !m || !s || *h > 23 || *m > 59 || *s > 59) return std::nullopt;
    return uchet::TimeOfDay{*h, *m, *s, ms};
}

std::string_view withoutBlanks(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    return text;
}

// "15.06.2011", "1.6.2011", blanks around allowed.
std::optional<uchet::CalendarDate> boardDate(std::string_view text) {
    const auto p = split(withoutBlanks(text), '.');
    if (p.size() != 3) return std::nullopt;
    return realDay(digitsValue(p[2], 4, 4), digitsValue(p[1], 1, 2), digitsValue(p[0], 1, 2));
}

// "08:00", "8:00", "7:30:00", blanks around allowed.
std::optional<uchet::TimeOfDay> boardTime(std::string_view text) {
    const auto p = split(withoutBlanks(text), ':');
    if (p.size() != 2 && p.size() != 3) return std::nullopt;
    return realTime(digitsValue(p[0], 1, 2), digitsValue(p[1], 2, 2), p.size() == 3 ? digitsValue(p[2], 2, 2) : 0);
}

// "2026-03-15".
std::optional<uchet::CalendarDate> isoDate(std::string_view text) {
    const auto p = split(text, '-');
    if (p.size() != 3) return std::nullopt;
    return realDay(digitsValue(p[0], 4, 4), digitsValue(p[1], 2, 2), digitsValue(p[2], 2, 2));
}

// "2026-03-15 08:00:00" or "2026-03-15 08:00:00.250".
std::optional<uchet::LocalDateTime> instant(std::string_view text) {
    const auto halves = split(text, ' ');
    if (halves.size() != 2) return std::nullopt;
    const auto date = isoDate(halves[0]);
    const auto secondAndMs = split(halves[1], '.');
    if (!date || secondAndMs.size() > 2) return std::nullopt;
    const auto p = split(secondAndMs[0], ':');
    if (p.size() != 3) return std::nullopt;
    const auto ms = secondAndMs.size() == 2 ? digitsValue(secondAndMs[1], 3, 3) : 0;
    if (!ms) return std::nullopt;
    const auto time = realTime(digitsValue(p[0], 2, 2), digitsValue(p[1], 2, 2), digitsValue(p[2], 2, 2), *ms);
    if (!time) return std::nullopt;
    return uchet::LocalDateTime{*date, *time};
}

// Texts in the four forms, their numbers at and around the calendar's and the clock's edges and
// now and then one digit too many or too few, and texts of numbers between any separators; with
// blanks around now and then and a byte changed at random.
class DateTimeTexts {
public:
    explicit DateTimeTexts(std::uint64_t seed) : random_(seed) {}

    std::string next() {
        std::string text = chance(10) ? " " : "";
        switch (upTo(4)) {
            case 0: text += field(31, 2, true) + "." + field(12, 2, true) + "." + year(); break;
            case 1: text += field(23, 2, true) + ":" + field(59, 2) + (chance(50) ? ":" + field(59, 2) : ""); break;
            case 2: text += isoDate(); break;
            case 3:
                text += isoDate() + " " + field(23, 2) + ":" + field(59, 2) + ":" + field(59, 2) +
                        (chance(50) ? "." + field(999, 3) : "");
                break;
            default: text += pieces(); break;
        }
        if (chance(10)) text += chance(50) ? " " : "  ";
        if (chance(15)) {
            static constexpr std::string_view kBytes{"0123456789.: -a\0", 16};
            const std::size_t at = upTo(text.size());
            const char c = kBytes[upTo(kBytes.size() - 1)];
            if (at < text.size() && chance(50))
                text[at] = c;
            else
                text.insert(at, 1, c);
        }
        return text;
    }

private:
    std::size_t upTo(std::size_t n) { return static_cast<std::size_t>(random_() % (n + 1)); }
    bool chance(int percent) { return static_cast<int>(upTo(99)) < percent; }

    // A number up to a little past `largest`, in `width` digits with zeros in front (or, when
    // `shortAllowed`, without them now and then), and once in a while a digit off.
    std::string field(int largest, std::size_t width, bool shortAllowed = false) {
        const int value = chance(30) ? largest + static_cast<int>(upTo(2))
                                     : static_cast<int>(upTo(static_cast<std::size_t>(largest)));
        std::string digits = std::to_string(value);
        std::size_t want = shortAllowed && chance(30) ? 1 : width;
        if (chance(5)) want = chance(50) || want == 0 ? want + 1 : want - 1;
        if (digits.size() < want) digits.insert(0, want - digits.size(), '0');
        return digits;
    }
    std::string year() {
        static const int kYears[] = {0, 1, 1600, 1900, 2000, 2011, 2024, 2025, 2026, 2100, 9999};
        std::string digits =
            std::to_string(chance(60) ? kYears[upTo(std::size(kYears) - 1)] : static_cast<int>(upTo(9999)));
        std::size_t want = chance(5) ? 3 + upTo(2) * 2 : 4;
        if (digits.size() < want) digits.insert(0, want - digits.size(), '0');
        return digits;
    }
    std::string isoDate() { return year() + "-" + field(12, 2) + "-" + field(31, 2); }
    std::string pieces() {
        static constexpr std::string_view kSeparators = ".:- /";
        std::string text;
        const std::size_t n = 1 + upTo(4);
        for (std::size_t i = 0; i < n; ++i) {
            if (i > 0) text += kSeparators[upTo(kSeparators.size() - 1)];
            text += field(99, upTo(5));
        }
        return text;
    }

    std::mt19937_64 random_;
};

std::string shown(std::string_view text) {
    std::string out = "'";
    for (const char c : text) out += c == '\0' ? std::string("\\0") : std::string(1, c);
    return out + "'";
}

TEST(DateTimeReadingTest, TheBoardsAndTheCommandLinesTextsReadAsTheirReferencesSay) {
    const uchet::Formats& formats = uchet::boardFormats();
    DateTimeTexts texts(kSeed);
    int failures = 0;
    for (int i = 0; i < kTexts && failures < 20; ++i) {
        const std::string text = texts.next();
        const bool ok = formats.readDate(text) == boardDate(text) && formats.readTime(text) == boardTime(text) &&
                        uchet::readIsoDate(text) == isoDate(text) && uchet::readInstant(text) == instant(text);
        if (!ok) {
            ADD_FAILURE() << shown(text) << ": readDate, readTime, readIsoDate or readInstant is not its reference's";
            ++failures;
        }
    }
}

// Every five-byte text over the bytes that matter, and the nearly-right texts of other lengths:
// exactly the 1440 texts "00:00" to "23:59" have a minute, and it is theirs.
TEST(DateTimeReadingTest, OnlyTheDaysHHMMTextsHaveAMinuteOfTheDay) {
    std::map<std::string, int, std::less<>> minutes;
    for (int m = 0; m < 24 * 60; ++m) {
        const std::string text{static_cast<char>('0' + m / 600), static_cast<char>('0' + m / 60 % 10), ':',
                               static_cast<char>('0' + m % 60 / 10), static_cast<char>('0' + m % 10)};
        minutes.emplace(text, m);
        EXPECT_EQ(uchet::minuteText(m), text);  // and the minute's text is that one
    }
    static constexpr std::string_view kBytes{"0123459:. a\0", 12};
    int failures = 0;
    std::string text;
    const auto check = [&] {
        const auto found = minutes.find(text);
        const int expected = found == minutes.end() ? -1 : found->second;
        if (uchet::minuteOfDay(text) != expected && failures++ < 20)
            ADD_FAILURE() << shown(text) << ": " << uchet::minuteOfDay(text) << ", should be " << expected;
    };
    {
        constexpr std::size_t kLength = 5;
        std::vector<std::size_t> at(kLength, 0);
        for (;;) {
            text.clear();
            for (const std::size_t a : at) text += kBytes[a];
            check();
            std::size_t k = 0;
            while (k < kLength && ++at[k] == kBytes.size()) at[k++] = 0;
            if (k == kLength) break;
        }
    }
    for (const auto& [valid, minute] : minutes) {  // the digits 6 to 8 as well
        text = valid;
        check();
    }
    for (const std::string_view other : {"0:00", "8:00", "08:000", "08:00 ", " 08:00", "08:00:00", "", "0800"}) {
        text = other;
        check();
    }
}

// A time of day falls in the minute its "HH:MM" text names, whatever its seconds.
TEST(DateTimeReadingTest, ATimeOfDayFallsInTheMinuteOfItsText) {
    for (int hour = 0; hour < 24; ++hour) {
        for (int minute = 0; minute < 60; ++minute) {
            const std::string text{static_cast<char>('0' + hour / 10), static_cast<char>('0' + hour % 10), ':',
                                   static_cast<char>('0' + minute / 10), static_cast<char>('0' + minute % 10)};
            for (const auto& [second, ms] : {std::pair{0, 0}, {59, 999}})
                ASSERT_EQ(uchet::minuteOfDay(uchet::TimeOfDay{hour, minute, second, ms}), uchet::minuteOfDay(text))
                    << text;
        }
    }
}

}  // namespace

// A record's TIME as a minute of the day, against the reference: blanks cut off both ends, then
// two or three pieces between colons of one or two digits each, in range. Over texts that the
// logger, a hand edit or a damaged file leave: hours, minutes and seconds of zero to three
// digits, around their edges, with blanks, CR and a byte changed now and then.
std::optional<int> recordMinuteReference(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    const std::vector<std::string_view> pieces = split(text, ':');
    if (pieces.size() != 2 && pieces.size() != 3) return std::nullopt;
    const auto hour = digitsValue(pieces[0], 1, 2), minute = digitsValue(pieces[1], 1, 2);
    if (!hour || !minute || *hour > 23 || *minute > 59) return std::nullopt;
    if (pieces.size() == 3) {
        const auto second = digitsValue(pieces[2], 1, 2);
        if (!second || *second > 59) return std::nullopt;
    }
    return *hour * 60 + *minute;
}

TEST(DateTimeReadingTest, ARecordsTimeIsTheMinuteItReadsAs) {
    std::mt19937_64 random(kSeed + 1);
    const auto upTo = [&](std::size_t n) { return static_cast<std::size_t>(random() % (n + 1)); };
    const auto number = [&](int largest) {
        std::string digits = std::to_string(upTo(4) == 0 ? largest + static_cast<int>(upTo(2))
                                                         : static_cast<int>(upTo(static_cast<std::size_t>(largest))));
        const std::size_t want = upTo(3);
        if (digits.size() < want) digits.insert(0, want - digits.size(), '0');
        return upTo(20) == 0 ? std::string() : digits;
    };
    static constexpr std::string_view kBlanks{" \t\r\n", 4};
    static constexpr std::string_view kBytes{"0123456789: .a\r\0", 16};
    int failures = 0;
    for (int i = 0; i < kTexts && failures < 20; ++i) {
        std::string text;
        if (upTo(5) == 0) text += kBlanks[upTo(3)];
        text += number(23) + ":" + number(59);
        if (upTo(2) == 0) text += ":" + number(59);
        if (upTo(5) == 0) text += kBlanks[upTo(3)];
        if (upTo(6) == 0) {
            const std::size_t at = upTo(text.size());
            const char c = kBytes[upTo(kBytes.size() - 1)];
            if (at < text.size() && upTo(1) == 0)
                text[at] = c;
            else
                text.insert(at, 1, c);
        }
        const int expected = recordMinuteReference(text).value_or(-1);
        if (uchet::recordMinuteOfDay(text) != expected) {
            ADD_FAILURE() << shown(text) << ": " << uchet::recordMinuteOfDay(text) << ", should be " << expected;
            ++failures;
        }
    }
    // The texts of the issue that were judged no minute at all.
    EXPECT_EQ(uchet::recordMinuteOfDay("20:30:00"), 20 * 60 + 30);
    EXPECT_EQ(uchet::recordMinuteOfDay("8:00"), 8 * 60);
    EXPECT_EQ(uchet::recordMinuteOfDay("15:3"), 15 * 60 + 3);
    EXPECT_EQ(uchet::recordMinuteOfDay("08:00\r"), 8 * 60);
}
