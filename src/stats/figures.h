#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "stats/line_totals.h"

namespace stats {

// The figures the board shows for each line, in the order it writes them into its labels.
enum class Figure : std::size_t {
    Packs,
    Decalitres,
    WorkTime,
    IdleTime,
    Payable,
    LostProfit,
    Current,
    Minimum,
    Maximum,
    Average,
};
inline constexpr std::size_t kFigureCount = 10;

// What a figure's value is, which says how a statement writes it and whether it can be added.
enum class FigureKind {
    Whole,    // a count: packs
    Money,    // a money or volume figure, cut after two decimals (decimal comma)
    Minutes,  // a duration, written hours:minutes
    PerHour,  // packs per hour of a minute or of a period's minutes; none without records
};

// One figure, described once: the board's, the statement's and the metrics' texts of it and
// how its value is taken from a line's totals. A line's label for it is named by the line's
// prefix and the figure's own part (LineSpec::FigureLabels), so that a line is one row of its
// table and a figure one row of this one.
struct FigureSpec {
    Figure figure;
    FigureKind kind;
    std::string_view labelName;     // its part of its labels' names: «All» of LabelAll and LabelL1All
    std::string_view boardCaption;  // what the board's figure is called beside its value
    // The statement's column heading; empty for a figure no statement holds (the per-minute
    // rates of the moment, which a period has no one value of).
    std::string_view statementHeading;
    std::string_view errorName;  // what a message about its value calls it
    std::string_view jsonKey;    // the statement JSON's field; a duration adds "_minutes" and "_time"
    // Whether a totals row (a month's, the period's, the lines' together) is the sum of its
    // rows; the average is over all the period's minutes instead.
    bool summed;
    // How the value is taken from the line's totals: the whole or the amount it is, or for a
    // per-hour figure the derived rate (see DerivedFigures).
    std::int32_t LineTotals::*whole;
    double LineTotals::*amount;
    // The series /metrics would give it (base units: litres, seconds, roubles).
    std::string_view metricName;
    std::string_view metricHelp;
    std::string_view metricUnit;
    // How many of those base units one of the figure's own is (10 litres a decalitre, 60 seconds
    // a minute).
    double metricScale;
};

// The board's figures, in Figure's order.
const std::array<FigureSpec, kFigureCount>& figureSpecs();
inline const FigureSpec& figureSpec(Figure figure) { return figureSpecs()[static_cast<std::size_t>(figure)]; }

// The figures a statement holds, in its column order (after the line, the date and the shift):
// the output, the money, the times, then the average.
inline constexpr std::array<Figure, 7> kStatementFigures = {Figure::Packs,    Figure::Decalitres, Figure::Payable,
                                                            Figure::WorkTime, Figure::IdleTime,   Figure::LostProfit,
                                                            Figure::Average};

// The figures /metrics gives a series each, in its order: the statement's, with the rates of the
// moment before the average.
inline constexpr std::array<Figure, kFigureCount> kMetricsFigures = {Figure::Packs,    Figure::Decalitres,
                                                                     Figure::Payable,  Figure::WorkTime,
                                                                     Figure::IdleTime, Figure::LostProfit,
                                                                     Figure::Current,  Figure::Minimum,
                                                                     Figure::Maximum,  Figure::Average};

}  // namespace stats
