// The headless refresh pass: the board's start-up loading and one pass, with the window's
// labels replaced by lines on stdout. Runs the very pass code of the board.
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include "core/clock.h"
#include "core/path_text.h"
#include "core/shown_text.h"
#include "engine/pass_engine.h"
#include "pass_arguments.h"

namespace {

constexpr int kExitPassFailed = 1;

class StdoutLabels final : public stats::LabelSink {
public:
    void setLabelText(std::string_view name, std::string_view text) override {
        std::string line;
        line.reserve(name.size() + text.size() + 2);
        line.append(name).append("\t").append(text).append("\n");
        std::fwrite(line.data(), 1, line.size(), stdout);
    }
};

void printError(const std::string& message) {
    std::fflush(stdout);  // labels written before the error come first when both streams meet
    std::fprintf(stderr, "%s\n", uchet::shownText(message, uchet::LineBreaks::Kept).c_str());
}

}  // namespace

int main(int argc, char** argv) {
    uchet_pass::PassArguments arguments;
    if (const auto status = uchet_pass::passCommandLine(arguments).settle(argc, argv)) return *status;

    std::unique_ptr<uchet::Clock> clock;
    if (arguments.now) {
        clock = std::make_unique<uchet::FixedClock>(*arguments.now);
    } else {
        clock = std::make_unique<uchet::SystemClock>();
    }
    engine::DataSettings settings;
    if (arguments.dataDirectory) settings.directory = uchet::pathFromUtf8(*arguments.dataDirectory);
    engine::PassEngine passEngine(*clock, std::move(settings));
    passEngine.setWindowTexts(arguments.fromText, arguments.toText);

    // As at the board's start-up: a loading error is shown and the pass uses what was loaded.
    const engine::LoadResult loaded = passEngine.loadReferenceLists();
    if (!loaded.ok) printError(loaded.message);

    StdoutLabels labels;
    if (const engine::PassResult result = passEngine.runPass(labels); !result.ok()) {
        // The same fault met again (a data directory that is not there stops both) is told once.
        if (loaded.ok || result.message != loaded.message) printError(result.message);
        return kExitPassFailed;
    }
    return std::fflush(stdout) == 0 ? 0 : kExitPassFailed;
}
