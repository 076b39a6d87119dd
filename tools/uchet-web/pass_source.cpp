#include "pass_source.h"

#include <charconv>
#include <chrono>
#include <exception>

#include "core/clock.h"
#include "core/data_alias.h"
#include "dbf/session.h"
#include "dbf/table.h"
#include "refdata/reference_lists.h"
#include "stats/bottling_lines.h"
#include "stats/line_table.h"
#include "stats/refresh_pass.h"

namespace web {
namespace {

// Keeps the labels in write order, repeats included, as strings of its own. It holds only a
// reference, so the result must outlive it.
class RecordingLabels final : public stats::LabelSink {
public:
    explicit RecordingLabels(PassResult& result) : result_(result) {}
    void setLabelText(std::string_view name, std::string_view text) override {
        result_.labels.emplace_back(std::string(name), std::string(text));
    }

private:
    PassResult& result_;
};

// Until the pass hands over its figures, they are read back from the texts it wrote.
std::int64_t IntegerOf(const std::string& text) {
    std::int64_t value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

double NumberOf(std::string text) {
    for (char& c : text) {
        if (c == ',') c = '.';  // the board's decimal separator
    }
    double value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

std::int64_t SecondsOf(const std::string& hoursMinutes) {
    const auto colon = hoursMinutes.find(':');
    if (colon == std::string::npos) return 0;
    return IntegerOf(hoursMinutes.substr(0, colon)) * 3600 + IntegerOf(hoursMinutes.substr(colon + 1)) * 60;
}

std::optional<LineFigures> FiguresOf(const PassResult& result, const stats::LineSpec& line) {
    std::string texts[10];
    std::size_t found = 0;
    for (std::size_t i = 0; i < line.FigureLabels.size(); ++i) {
        for (const auto& [name, text] : result.labels) {
            if (name == line.FigureLabels[i]) {
                texts[i] = text;
                ++found;
            }
        }
    }
    if (found != line.FigureLabels.size()) return std::nullopt;
    LineFigures figures;
    figures.packs = IntegerOf(texts[0]);
    figures.litres = NumberOf(texts[1]) * 10;
    figures.workingSeconds = SecondsOf(texts[2]);
    figures.idleSeconds = SecondsOf(texts[3]);
    figures.payableRoubles = NumberOf(texts[4]);
    figures.lostProfitRoubles = NumberOf(texts[5]);
    figures.currentPerHour = IntegerOf(texts[6]);
    figures.minimumPerHour = IntegerOf(texts[7]);
    figures.maximumPerHour = IntegerOf(texts[8]);
    figures.averagePerHour = NumberOf(texts[9]);
    return figures;
}

double UnixNow() {
    using namespace std::chrono;
    // Wall-clock time, which may be set back or forward; run() therefore measures the duration
    // with steady_clock.
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

}  // namespace

struct PassSource::Parts {
    uchet::SystemClock clock;
    refdata::ReferenceLists lists;
    dbf::Table tableVolum{"TableVolum"};
    dbf::Table tableTarif{"TableTarif"};
    dbf::Table tableUchet{std::string(stats::LineSpecs()[0].LineTable)};
    dbf::Table tableUchet1{std::string(stats::LineSpecs()[1].LineTable)};
};

PassSource::PassSource(std::optional<std::string> dataDirectory) : parts_(new Parts) {
    if (dataDirectory) dbf::defaultSession().setAliasDirectory(uchet::kDataAlias, *dataDirectory);
    stats::SetUpLineTable(parts_->tableUchet);
    stats::SetUpLineTable(parts_->tableUchet1);
}

PassSource::~PassSource() { delete parts_; }

std::string PassSource::loadReferenceLists() {
    try {
        refdata::LoadReferenceLists(parts_->tableVolum, parts_->tableTarif, parts_->lists);
    } catch (const std::exception& error) {
        return error.what();
    }
    return {};
}

PassResult PassSource::run(const WindowTexts& window) {
    PassResult result;
    result.fromText = window.first;
    result.toText = window.second;
    result.instant = parts_->clock.now();
    const auto started = std::chrono::steady_clock::now();
    const stats::FixedWindowTexts texts(window.first, window.second);
    RecordingLabels labels(result);
    try {
        stats::TimerTimer({parts_->clock, texts, parts_->lists, {&parts_->tableUchet, &parts_->tableUchet1}, labels});
        result.status = result.labels.size() <= 2 ? PassStatus::DailyPause : PassStatus::Ok;
    } catch (const std::exception& error) {
        result.status = PassStatus::Failed;
        result.message = error.what();
    }
    for (const stats::LineSpec& line : stats::LineSpecs()) {
        result.lines.push_back({std::string(line.LineCaption), FiguresOf(result, line), std::nullopt});
    }
    result.durationSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    result.finishedUnixSeconds = UnixNow();
    return result;
}

}  // namespace web
