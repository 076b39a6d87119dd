#pragma once

#include <array>
#include <string>
#include <string_view>
#include <utility>

#include "core/clock.h"
#include "core/formats.h"
#include "refdata/reference_lists.h"

namespace dbf { class Table; }

namespace stats {

// Where the pass reads the shift window's From and To texts (the time interval dialog).
class WindowTexts {
public:
    virtual ~WindowTexts() = default;
    virtual std::string fromText() const = 0;
    virtual std::string toText() const = 0;
};

// Window texts that stay as they were given (the headless pass, tests).
class FixedWindowTexts final : public WindowTexts {
public:
    FixedWindowTexts(std::string from, std::string to) : from_(std::move(from)), to_(std::move(to)) {}
    std::string fromText() const override { return from_; }
    std::string toText() const override { return to_; }

private:
    std::string from_, to_;
};

// Where the pass writes its texts: a label, by name.
class LabelSink {
public:
    virtual ~LabelSink() = default;
    virtual void setLabelText(std::string_view labelName, std::string_view text) = 0;
};

// Everything one refresh pass reads and writes. lineTables[i] is the table component of
// LineSpecs()[i] (TableUchet, then TableUchet1).
struct PassInputs {
    uchet::Clock& clock;
    const WindowTexts& windowTexts;
    const refdata::ReferenceLists& lists;
    std::array<dbf::Table*, 2> lineTables;
    LabelSink& labels;
    const uchet::Formats& formats = uchet::boardFormats();
};

// The header labels every pass writes first, even during the daily pause.
inline constexpr std::string_view kLabelDate = "LabelDate";
inline constexpr std::string_view kLabelTime = "LabelTime";

// One refresh pass. Throws (dbf::Error, uchet::ConversionError) where it fails; what it wrote
// before stays written.
void TimerTimer(const PassInputs& inputs);

}  // namespace stats
