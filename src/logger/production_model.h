#pragma once

#include <cstdint>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "logger/minute.h"
#include "stats/bottling_lines.h"

namespace logger {

// The product code the line's counter reports while the line is being changed over to
// another product.
constexpr int kChangeoverCode = 1;

struct Product {
    int kod;
    double rateFactor;  // packs per minute relative to the line's nominal output
};

struct LineProfile {
    std::string caption;
    std::string tablePrefix;  // "4127", "4705"
    double nominalRate;       // packs per minute
    std::vector<Product> products;
};

// The lines the board shows (stats::lineSpecs()), ПЭТ-12 first, with the simulation's products.
// Throws as lineProfiles does when a line has none.
const std::vector<LineProfile>& plantLines();
// Each of `lines` with its products, `products[i]` for `lines[i]`. Throws std::runtime_error
// naming the first line that has no products (none listed for it, or an empty list): the logger
// cannot simulate a line it has nothing to make on, and says so rather than read past its table.
std::vector<LineProfile> lineProfiles(std::span<const stats::LineSpec> lines,
                                      const std::vector<std::vector<Product>>& products);

// What the counter reports for one minute.
struct MinuteOutput {
    int kod = 0;
    int count = 0;
    int shift = 1;      // SMENA: 1 day shift, 2 night
    char status = 'O';  // STATUS: R running, S stopped, P changeover, O line off
};

// One line's production, minute by minute: the line runs a day shift of about 08:00 to 20:30
// with a lunch stop, makes runs of one product at close to its nominal rate with short stops
// (COUNT 0), and changes products with a stretch of code-1 minutes. Everything comes from the
// seed: the same seed and the same minutes give the same records.
class ProductionModel {
public:
    ProductionModel(const LineProfile& line, std::uint64_t seed);

    // Minutes must be asked for in increasing order; a gap is fine.
    MinuteOutput next(MinuteIndex minute);

private:
    enum class Phase { Off, Running, Stopped, Changeover };
    struct DayPlan {
        int shiftStart, shiftEnd, lunchStart, lunchEnd;  // minutes of the day
    };

    DayPlan planFor(std::int64_t dayNumber) const;
    int uniform(int lo, int hi);  // inclusive
    double uniformReal(double lo, double hi);
    void startSegment(Phase phase, int minutes);
    int pickOtherProduct();
    int runningCount();

    const LineProfile& line_;
    std::uint64_t seed_;
    std::mt19937_64 random_;
    Phase phase_ = Phase::Off;
    int segmentLeft_ = 0;
    int productIndex_ = 0;
    int productMinutesLeft_ = 0;
};

}  // namespace logger
