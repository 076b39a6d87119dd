#include "board/layout.h"

#include <array>
#include <cstring>
#include <stdexcept>
#include <string>

#include "stats/bottling_lines.h"
#include "stats/window_texts.h"

namespace board::layout {
namespace {

// Neighbouring panels leave a gap of one pixel: PanelLineHead covers 0 to 144 and PanelProdHead
// starts at 146. Each row of panels ends at 775 and the lowest ones at 527, the board's height, so
// a changed size has to be made up by its neighbours. The array size must match the rows: a spare
// element would have a null name, which panelNamed would pass to strcmp.
constexpr std::array<PanelSpec, 16> kPanels{{
    {"PanelDateTime", 0, 0, 775, 47, Fill::Header},
    {"PanelLineHead", 0, 48, 145, 40, Fill::Header},
    {"PanelProdHead", 146, 48, 426, 40, Fill::Header},
    {"PanelIdleHead", 573, 48, 202, 40, Fill::Header},
    {"Panel12Head", 0, 89, 145, 105, Fill::Pet12},
    {"PanelAll", 146, 89, 426, 144, Fill::Pet12},
    {"PanelIdle", 573, 89, 202, 144, Fill::Pet12},
    {"PanelWorkTime", 0, 195, 145, 113, Fill::Pet12},
    {"Panel6Perfomance", 146, 234, 193, 74, Fill::Pet12},
    {"PanelPerfomance1", 340, 234, 435, 74, Fill::Pet12},
    {"PanelL1Head", 0, 309, 145, 105, Fill::Line1},
    {"PanelL1All", 146, 309, 426, 144, Fill::Line1},
    {"PanelL1Idle", 573, 309, 202, 144, Fill::Line1},
    {"PanelL1WorkTime", 0, 415, 145, 112, Fill::Line1},
    {"PanelL1Perfomance", 146, 454, 193, 73, Fill::Line1},
    {"PanelL1Perfomance1", 340, 454, 435, 73, Fill::Line1},
}};

// Labels that are the same in every line block: same place in the corresponding panel, same
// caption and font.
struct BlockRow {
    // buildLabels takes either the pet12 pair or the line1 pair of name and panel, so both pairs
    // must be filled in every row.
    const char* pet12Name;
    const char* line1Name;
    const char* pet12Panel;
    const char* line1Panel;
    // Relative to the panel, so one set of numbers serves both blocks: LabelAll at 16, 9 lands at
    // 162, 98 of the board in PanelAll and at 162, 318 in PanelL1All.
    int left, top, width, height;
    const char* caption;
    int fontPx;
    // The defaults let a plain row stop after fontPx. Values are positional, so a row that only
    // changes the ink must still spell out the three flags before it.
    bool bold = false;
    bool centred = false;
    bool wordWrap = false;
    Ink ink = Ink::WindowText;
};

// A row's label name and panel of each line, in the order of stats::lineSpecs().
constexpr std::array<const char * BlockRow::*, kLineBlocks> kBlockNames = {&BlockRow::pet12Name, &BlockRow::line1Name};
constexpr std::array<const char * BlockRow::*, kLineBlocks> kBlockPanels = {&BlockRow::pet12Panel,
                                                                            &BlockRow::line1Panel};

// A line the lines' table gains without its block here would have its figures written to labels
// the board does not have: a line more is a row of stats::lineSpecs() and its panels, head label
// and block names here.
static_assert(kLineBlocks == stats::kLineCount,
              "stats::lineSpecs() has a line the board's layout has no block for (or the other way round): add "
              "its panels, its head label and its names and panels of the block rows to src/board/layout.cpp");
constexpr bool everyLineHasItsBlockNames() {
    for (std::size_t line = 0; line < kLineBlocks; ++line)
        if (kBlockNames[line] == nullptr || kBlockPanels[line] == nullptr) return false;
    return true;
}
static_assert(everyLineHasItsBlockNames(), "a line block has no label names or panels in BlockRow");

const BlockRow kBlockRows[] = {
    {"LabelAll", "LabelL1All", "PanelAll", "PanelL1All", 16, 9, 19, 42, "0", 35, false, false, false, Ink::Blue},
    {"LabelAllTxt1", "LabelL1AllTxt1", "PanelAll", "PanelL1All", 152, 15, 55, 33, "упак", 27},
    {"LabelAllDal", "LabelL1AllDal", "PanelAll", "PanelL1All", 231, 9, 19, 42, "0", 35, false, false, false, Ink::Blue},
    {"LabelAllDalTxt", "LabelL1AllDalTxt", "PanelAll", "PanelL1All", 345, 15, 44, 33, "дал", 27},
    {"LabelSummaTxt", "LabelL1SummaTxt", "PanelAll", "PanelL1All", 41, 54, 345, 33, "СУММА ЗА ОПЛАТУ УСЛУГИ", 27},
    {"LabelPrice", "LabelL1Price", "PanelAll", "PanelL1All", 72, 81, 26, 58, "0", 48, false, false, false, Ink::Red},
    {"LabelPriceTxt", "LabelL1PriceTxt", "PanelAll", "PanelL1All", 294, 93, 43, 33, "руб", 27},
    {"LabelIdle", "LabelL1Idle", "PanelIdle", "PanelL1Idle", 56, 6, 88, 42, "00:00", 35, false, false, false,
     Ink::Blue},
    {"Label12IdleTxt", "LabelL1IdleTxt", "PanelIdle", "PanelL1Idle", 5, 53, 188, 23, "упущенная выгода", 19, true},
    {"LabelIdlePrice", "LabelL1IdlePrice", "PanelIdle", "PanelL1Idle", 11, 82, 20, 45, "0", 37, false, false, false,
     Ink::Red},
    {"LabelIdlePriceTxt", "LabelL1IdlePriceTxt", "PanelIdle", "PanelL1Idle", 145, 93, 43, 33, "руб", 27},
    {"LabelPerfomanceTxt", "LabelL1PerfomanceTxt", "Panel6Perfomance", "PanelL1Perfomance", 4, 10, 185, 46,
     "Производительность упак/час", 19, false, true, true},
    {"LabelAverageTxt", "LabelL1AverageTxt", "PanelPerfomance1", "PanelL1Perfomance1", 14, 10, 74, 23, "Средняя", 19},
    {"LabelAverage", "LabelL1Average", "PanelPerfomance1", "PanelL1Perfomance1", 111, 10, 10, 23, "0", 19},
    {"LabelMinTxt", "LabelL1MinTxt", "PanelPerfomance1", "PanelL1Perfomance1", 204, 10, 122, 23, "Минимальная", 19},
    {"LabelMin", "LabelL1Min", "PanelPerfomance1", "PanelL1Perfomance1", 351, 10, 10, 23, "0", 19},
    {"LabelCurrentTxt", "LabelL1CurrentTxt", "PanelPerfomance1", "PanelL1Perfomance1", 14, 39, 74, 23, "Текущая", 19},
    {"LabelCurrent", "LabelL1Current", "PanelPerfomance1", "PanelL1Perfomance1", 111, 39, 10, 23, "0", 19},
    {"LabelMaxTxt", "LabelL1MaxTxt", "PanelPerfomance1", "PanelL1Perfomance1", 204, 39, 128, 23, "Максимальная", 19},
    {"LabelMax", "LabelL1Max", "PanelPerfomance1", "PanelL1Perfomance1", 351, 39, 10, 23, "0", 19},
};

// The header strip, the column headers, and the labels in which the two blocks differ.
const LabelSpec kSingleLabels[] = {
    {"LabelDate", "PanelDateTime", 28, 3, 174, 42, "00.00.0000", 35},
    {"LabelTime", "PanelDateTime", 248, 3, 88, 42, "00:00", 35},
    // The caption ends with a blank after the closing quotation mark; it wraps onto two lines.
    {"LabelMainText", "PanelDateTime", 384, 3, 372, 42, "Система учета выработки линий розлива \"ТОРВЕЛ\" ", 17, true,
     true, true},
    {"LabelLineHead", "PanelLineHead", 26, 5, 92, 29, "ЛИНИЯ", 24, true},
    {"LabelProdHead", "PanelProdHead", 59, 5, 317, 29, "ВЫПУЩЕНО ПРОДУКЦИИ", 24, true},
    {"LabelIdleHead", "PanelIdleHead", 40, 5, 120, 29, "ПРОСТОИ", 24, true},
    {"Label12Head", "Panel12Head", 7, 28, 133, 48, "ПЭТ-12", 40},
    {"LabelL1Head", "PanelL1Head", 14, 3, 117, 96, "Линия 1", 40, false, true, true},
    {"LabelWorkTimeTxt", "PanelWorkTime", 26, 10, 91, 23, "РАБОЧЕЕ", 19, true},
    {"LabelWorkTimeTxt2", "PanelWorkTime", 38, 32, 68, 23, "ВРЕМЯ", 19, true},
    {"LabelWorkTime", "PanelWorkTime", 30, 54, 88, 42, "00:00", 35, false, false, false, Ink::Blue},
    {"LabelL1WorkTimeTxt", "PanelL1WorkTime", 23, 13, 91, 46, "РАБОЧЕЕ ВРЕМЯ", 19, true, true, true},
    {"LabelL1WorkTime", "PanelL1WorkTime", 29, 60, 88, 42, "00:00", 35, false, false, false, Ink::Blue},
};

std::vector<LabelSpec> buildLabels() {
    std::vector<LabelSpec> labels(std::begin(kSingleLabels), std::end(kSingleLabels));
    for (std::size_t line = 0; line < kLineBlocks; ++line)
        for (const BlockRow& row : kBlockRows)
            labels.push_back({row.*kBlockNames[line], row.*kBlockPanels[line], row.left, row.top, row.width, row.height,
                              row.caption, row.fontPx, row.bold, row.centred, row.wordWrap, row.ink});
    return labels;
}

// The date and the time, then each line's figures in Figure's order.
constexpr std::array<const char*, 2 + kLineBlocks * stats::kFigureCount> kReceiving{
    "LabelDate",      "LabelTime",      "LabelAll",        "LabelAllDal",    "LabelWorkTime", "LabelIdle",
    "LabelPrice",     "LabelIdlePrice", "LabelCurrent",    "LabelMin",       "LabelMax",      "LabelAverage",
    "LabelL1All",     "LabelL1AllDal",  "LabelL1WorkTime", "LabelL1Idle",    "LabelL1Price",  "LabelL1IdlePrice",
    "LabelL1Current", "LabelL1Min",     "LabelL1Max",      "LabelL1Average",
};

// A figure or a line more without its labels here would leave an empty name.
constexpr bool eachReceivingLabelNamed() {
    for (const char* name : kReceiving)
        if (name == nullptr) return false;
    return true;
}
static_assert(eachReceivingLabelNamed(), "kReceiving lacks a label of a line's figure");

// Positions are the dialog's own. Each caption box ends six pixels before its field: 32 + 7 = 39
// against 45, and 104 + 13 = 117 against 123.
constexpr std::array<LabelSpec, 2> kTimesLabels{{
    {"LabelFrom", "", 32, 24, 7, 13, "С", kFormFontPx},
    {"LabelTo", "", 104, 24, 13, 13, "По", kFormFontPx},
}};

// EditSpec keeps a bare pointer without a length, so the default texts must end in a zero byte and
// outlive this table. Five characters are enough for HH:MM.
constexpr std::array<EditSpec, 2> kTimesEdits{{
    {"EditFrom", 45, 21, 36, 21, stats::kDefaultFromText.data(), 5},
    {"EditTo", 123, 21, 36, 21, stats::kDefaultToText.data(), 5},
}};

}  // namespace

std::span<const PanelSpec> boardPanels() { return kPanels; }

const std::vector<LabelSpec>& boardLabels() {
    static const std::vector<LabelSpec> kLabels = buildLabels();
    return kLabels;
}

const PanelSpec& panelNamed(const char* name) {
    for (const PanelSpec& panel : kPanels) {
        // Compares the text, because equal literals in different places need not share an address.
        if (std::strcmp(panel.name, name) == 0) return panel;
    }
    // A misspelt panel name in a label row comes to light here, at the lookup, rather than at
    // compile time.
    throw std::invalid_argument(std::string("no panel named ") + name);
}

const LabelSpec& labelNamed(const char* name) {
    for (const LabelSpec& label : boardLabels()) {
        if (std::strcmp(label.name, name) == 0) return label;
    }
    throw std::invalid_argument(std::string("no label named ") + name);
}

std::span<const char* const> receivingLabels() { return kReceiving; }
std::span<const LabelSpec> timesLabels() { return kTimesLabels; }
std::span<const EditSpec> timesEdits() { return kTimesEdits; }

}  // namespace board::layout
