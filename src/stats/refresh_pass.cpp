#include "stats/refresh_pass.h"

#include <filesystem>
#include <optional>

#include "dbf/table.h"
#include "stats/add_record.h"
#include "stats/daily_pause.h"
#include "stats/hour_minute_text.h"
#include "stats/line_table.h"
#include "stats/line_totals.h"
#include "stats/record_in_window.h"
#include "stats/shift_window.h"
#include "stats/show_line_figures.h"

namespace stats {

namespace {

// Every line's latest date starts here.
constexpr const char* kEarliestDateText = "01.01.1900";

// The clock is read afresh for each comparison, as a moving clock would be.
bool inDailyPause(uchet::Clock& clock) {
    if (!(clock.now().time > kDailyPauseStart)) return false;
    return clock.now().time < kDailyPauseEnd;
}

// Walks the opened line table and adds the records of the window. Fields are read by name
// where the tests need them, so a missing field fails at its first read; the DATE text read
// for the window test is the one the figures then take.
void addWindowRecords(dbf::Table& table, const ShiftWindow& window, const std::string& todayText,
                      const std::string& yesterdayText, const LineSpec& line, const PassInputs& inputs,
                      LineTotals& totals, std::optional<LastRecord>& last) {
    const auto readText = [&table](const char* name) { return table.fieldByName(name).asString(); };
    while (!table.eof()) {
        std::optional<std::string> dateText;
        const auto recordDate = [&]() -> const std::string& {
            if (!dateText) dateText = readText("DATE");
            return *dateText;
        };
        // Every record the window takes has had its TIME read by the test.
        std::string timeText;
        const auto recordTime = [&]() -> const std::string& { return timeText = readText("TIME"); };
        if (RecordInWindow(window, todayText, yesterdayText, recordDate, recordTime)) {
            MinuteRecord record;
            record.count = table.fieldByName("COUNT").asInteger();
            record.Kod = table.fieldByName("KOD").asInteger();
            record.date = inputs.formats.toDate(recordDate());
            AddRecord(totals, record, line, inputs.lists, inputs.clock);
            if (!last || last->date < record.date || (last->date == record.date && atOrAfter(timeText, last->timeText)))
                last = LastRecord{record.date, std::move(timeText)};
        }
        table.next();
    }
}

}  // namespace

void TimerTimer(const PassInputs& inputs, PassRecord* record) {
    uchet::Clock& clock = inputs.clock;
    const uchet::Formats& formats = inputs.formats;
    PassRecord unused;
    PassRecord& out = record ? *record : unused;
    out = PassRecord{};

    out.instant = clock.now();
    inputs.labels.setLabelText(kLabelDate, formats.dateText(out.instant.date));
    inputs.labels.setLabelText(kLabelTime, HourMinuteText(formats.longTimeText(clock.now().time)));

    if (inDailyPause(clock)) {
        out.paused = true;
        return;
    }

    const auto& lines = lineSpecs();
    std::array<LineTotals, 2> totals{};
    const ShiftWindow window =
        deriveShiftWindow(inputs.windowTexts.fromText(), inputs.windowTexts.toText(), clock, formats);
    const uchet::CalendarDate earliest = formats.toDate(kEarliestDateText);
    for (auto& lineTotals : totals) lineTotals.LatestDate = earliest;

    // The alias is resolved once per pass: its files are read once, and both lines read the
    // same directory even if the files change meanwhile.
    const std::filesystem::path directory = inputs.lineTables[0]->resolveDirectory();
    for (dbf::Table* table : inputs.lineTables) table->useDirectory(directory);

    for (std::size_t i = 0; i < lines.size(); ++i) {
        dbf::Table& table = *inputs.lineTables[i];
        out.lineInProgress = i;
        // One reading, so that yesterday is always the day before today even at midnight.
        const uchet::CalendarDate today = clock.now().date;
        const std::string todayText = formats.dateText(today);
        const std::string yesterdayText = formats.dateText(today.addDays(-1));
        const DateRange range = lineDateRange(window, todayText, yesterdayText);

        OpenLineTable(table, lines[i].TablePrefix, range.start, range.end);
        std::optional<LastRecord> last;
        addWindowRecords(table, window, todayText, yesterdayText, lines[i], inputs, totals[i], last);
        CloseLineTable(table);
        ShowLineFigures(totals[i], lines[i], inputs.labels, formats);
        out.lines[i] = LineFigures{totals[i], deriveFigures(totals[i]), std::move(last)};
        out.lineInProgress.reset();
    }
}

}  // namespace stats
