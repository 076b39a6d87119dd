// libFuzzer target over the whole refresh pass. The input is a data directory in parts joined by
// kSeparator: "instant|from|to", the alias file, Volum.dbf, Tarif.DBF, ПЭТ-12's and Линия 1's
// yearly tables (a part left out is a file that does not exist). The target loads the reference
// lists as the board's start-up does and runs a pass: it must write its labels, or fail with a
// message of the table layer or of a conversion; nothing else may escape, crash, hang or leak.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "core/calendar.h"
#include "core/clock.h"
#include "core/conversion_error.h"
#include "core/data_alias.h"
#include "dbf/error.h"
#include "engine/pass_engine.h"
#include "stats/refresh_pass.h"
#include "work_directory.h"

namespace {

constexpr std::string_view kSeparator = "\n==>\n";
constexpr std::size_t kHeaderLabels = 2;
constexpr std::size_t kFigureLabels = 10;

void check(bool ok) {
    if (!ok) __builtin_trap();
}

std::vector<std::string_view> split(std::string_view input) {
    std::vector<std::string_view> parts;
    while (true) {
        const auto at = input.find(kSeparator);
        parts.push_back(input.substr(0, at));
        if (at == std::string_view::npos) return parts;
        input.remove_prefix(at + kSeparator.size());
    }
}

// The numbers of "YYYY-MM-DD HH:MM:SS.mmm", leniently, brought into range: every input is an
// instant the clock could show.
uchet::LocalDateTime instantOf(std::string_view text) {
    int n[7] = {2026, 12, 31, 21, 0, 30, 0};
    std::size_t k = 0;
    for (std::size_t i = 0; i < text.size() && k < 7;) {
        if (text[i] < '0' || text[i] > '9') {
            ++i;
            continue;
        }
        int v = 0;
        for (int digits = 0; i < text.size() && text[i] >= '0' && text[i] <= '9' && digits < 4; ++i, ++digits)
            v = v * 10 + (text[i] - '0');
        n[k++] = v;
    }
    const auto clamp = [](int v, int lo, int hi) { return v < lo ? lo : v > hi ? hi : v; };
    uchet::LocalDateTime t;
    t.date.year = clamp(n[0], 1901, 2099);
    t.date.month = clamp(n[1], 1, 12);
    t.date.day = clamp(n[2], 1, uchet::CalendarDate::daysInMonth(t.date.year, t.date.month));
    t.time = {clamp(n[3], 0, 23), clamp(n[4], 0, 59), clamp(n[5], 0, 59), clamp(n[6], 0, 999)};
    return t;
}

class CountingLabels final : public stats::LabelSink {
public:
    void setLabelText(std::string_view, std::string_view text) override {
        check(text.size() < 64);
        ++written;
    }
    std::size_t written = 0;
};

// The message of a failure the board shows, or a trap for anything else.
void expectMessage(const std::exception& e) { check(std::string_view(e.what()).size() > 0); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto parts = split(std::string_view(reinterpret_cast<const char*>(data), size));
    std::string_view headerText = parts[0];
    std::vector<std::string_view> fields;
    for (std::size_t at; (at = headerText.find('|')) != std::string_view::npos; headerText.remove_prefix(at + 1))
        fields.push_back(headerText.substr(0, at));
    fields.push_back(headerText);
    const uchet::LocalDateTime now = instantOf(fields[0]);
    const std::string from(fields.size() > 1 ? fields[1] : stats::kDefaultFromText);
    const std::string to(fields.size() > 2 ? fields[2] : stats::kDefaultToText);

    // The alias file lives beside the data directory, which its path= usually names ("data").
    const std::filesystem::path& root = fuzzwork::workDirectory();
    const std::filesystem::path dataDir = root / "data";
    const std::filesystem::path aliasFile = root / "aliases.ini";
    std::error_code ec;
    std::filesystem::remove_all(dataDir, ec);
    std::filesystem::remove(aliasFile, ec);
    std::filesystem::create_directories(dataDir);
    const std::string year = std::to_string(now.date.year);
    const std::filesystem::path files[] = {aliasFile, dataDir / "Volum.dbf", dataDir / "Tarif.DBF",
                                           dataDir / ("4127" + year + ".dbf"), dataDir / ("4705" + year + ".dbf")};
    for (std::size_t i = 0; i < std::size(files) && i + 1 < parts.size(); ++i)
        fuzzwork::writeScratchFile(files[i], parts[i + 1]);

    // The engine owns the pass's state as every front end has it; its loading never throws.
    uchet::FixedClock clock(now);
    engine::PassEngine pass(clock, engine::DataSettings{std::nullopt, std::vector<std::filesystem::path>{aliasFile}});
    const stats::FixedWindowTexts texts(from, to);
    pass.setWindowTexts(texts);
    const engine::LoadResult load = pass.loadReferenceLists();
    check(load.ok == load.message.empty());

    // The pass itself is called directly, so that the kind of each error is checked too: only
    // the table layer's and the conversions' errors may end it.
    CountingLabels labels;
    stats::PassRecord record;
    const stats::PassInputs inputs{
        clock, texts, pass.referenceLists(), {&pass.TableUchet(), &pass.TableUchet1()}, labels};
    try {
        stats::TimerTimer(inputs, &record);
        check(labels.written == (record.paused ? kHeaderLabels : kHeaderLabels + 2 * kFigureLabels));
        check(record.paused || (record.lines[0] && record.lines[1]));
    } catch (const dbf::Error& e) {
        expectMessage(e);
        check(labels.written >= kHeaderLabels);
    } catch (const uchet::ConversionError& e) {
        expectMessage(e);
        check(labels.written >= kHeaderLabels);
    }
    // A second pass over the same engine takes over whatever the first one left (an open table).
    const engine::PassResult again = pass.runPass(labels);
    check(again.ok() == again.message.empty());
    return 0;
}
