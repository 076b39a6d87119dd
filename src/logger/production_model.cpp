#include "logger/production_model.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "stats/bottling_lines.h"

namespace logger {

const std::vector<LineProfile>& plantLines() {
    // The lines' identities are the board's; only the products are the simulation's own, a list
    // for each line of stats::lineSpecs().
    static const std::vector<std::vector<Product>> kProducts = {
        {{11, 1.0}, {12, 0.96}, {13, 0.9}},
        {{21, 1.0}, {22, 1.04}, {23, 0.92}},
    };
    static const std::vector<LineProfile> kLines = lineProfiles(stats::lineSpecs(), kProducts);
    return kLines;
}

std::vector<LineProfile> lineProfiles(std::span<const stats::LineSpec> lines,
                                      const std::vector<std::vector<Product>>& products) {
    std::vector<LineProfile> out;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const stats::LineSpec& lineSpec = lines[i];
        if (i >= products.size() || products[i].empty())
            throw std::runtime_error(
                "the simulation has no products for the line " + std::string(lineSpec.LineCaption) + " (tables " +
                std::string(lineSpec.TablePrefix) + "YYYY.dbf): list what it makes in the logger's product table (" +
                std::to_string(products.size()) + " lines there)");
        out.push_back({std::string(lineSpec.LineCaption), std::string(lineSpec.TablePrefix),
                       lineSpec.NominalRate.toDouble(), products[i]});
    }
    return out;
}

namespace {

// splitmix64: turns (seed, line, day) into independent well-mixed numbers.
std::uint64_t mix(std::uint64_t x) {
    x += 0x9E3779B97F4A7C15ULL;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ULL;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBULL;
    return x ^ (x >> 31);
}

std::uint64_t lineSalt(const LineProfile& line) {
    std::uint64_t h = 1469598103934665603ULL;
    for (unsigned char c : line.tablePrefix) h = (h ^ c) * 1099511628211ULL;
    return h;
}

}  // namespace

ProductionModel::ProductionModel(const LineProfile& line, std::uint64_t seed)
    : line_(line), seed_(mix(seed ^ lineSalt(line))), random_(seed_) {
    productIndex_ = uniform(0, static_cast<int>(line_.products.size()) - 1);
    productMinutesLeft_ = uniform(120, 300);
}

// The engine's output is fixed by the standard; the library's distributions are not, so the
// mapping to ranges is done here to keep files identical across compilers.
int ProductionModel::uniform(int lo, int hi) {
    const auto span = static_cast<std::uint64_t>(hi - lo + 1);
    return lo + static_cast<int>(random_() % span);
}

double ProductionModel::uniformReal(double lo, double hi) {
    const double unit = static_cast<double>(random_() >> 11) * 0x1.0p-53;
    return lo + (hi - lo) * unit;
}

ProductionModel::DayPlan ProductionModel::planFor(std::int64_t dayNumber) const {
    std::uint64_t r = mix(seed_ ^ mix(static_cast<std::uint64_t>(dayNumber)));
    auto take = [&r](int lo, int hi) {
        r = mix(r);
        return lo + static_cast<int>(r % static_cast<std::uint64_t>(hi - lo + 1));
    };
    DayPlan p{};
    p.shiftStart = 8 * 60 + take(-25, 10);
    p.shiftEnd = 20 * 60 + 30 + take(-20, 25);
    p.lunchStart = 12 * 60 + take(0, 40);
    p.lunchEnd = p.lunchStart + take(20, 35);
    return p;
}

void ProductionModel::startSegment(Phase phase, int minutes) {
    phase_ = phase;
    segmentLeft_ = minutes;
}

int ProductionModel::pickOtherProduct() {
    const int n = static_cast<int>(line_.products.size());
    if (n < 2) return 0;
    return (productIndex_ + uniform(1, n - 1)) % n;
}

int ProductionModel::runningCount() {
    const double rate = line_.nominalRate * line_.products[productIndex_].rateFactor;
    double packs = rate * uniformReal(0.9, 1.05);
    if (uniform(1, 100) <= 6) packs *= uniformReal(0.3, 0.8);  // a jam cleared within the minute
    return std::max(1, static_cast<int>(std::lround(packs)));
}

MinuteOutput ProductionModel::next(MinuteIndex minute) {
    const int tod = minuteOfDay(minute);
    const DayPlan plan = planFor(minute / kMinutesPerDay);
    MinuteOutput out;
    out.shift = (tod >= 8 * 60 && tod < 20 * 60) ? 1 : 2;

    if (tod < plan.shiftStart || tod >= plan.shiftEnd) {
        phase_ = Phase::Off;
        segmentLeft_ = 0;
        out.kod = line_.products[productIndex_].kod;
        return out;  // the counter still reports the minute: nothing made
    }
    if (tod >= plan.lunchStart && tod < plan.lunchEnd && phase_ != Phase::Changeover) {
        out.kod = line_.products[productIndex_].kod;
        out.status = 'S';
        return out;
    }

    if (segmentLeft_ <= 0) {
        if (phase_ == Phase::Changeover) {
            startSegment(Phase::Running, uniform(25, 110));
        } else if (productMinutesLeft_ <= 0) {
            productIndex_ = pickOtherProduct();
            productMinutesLeft_ = uniform(150, 320);
            startSegment(Phase::Changeover, uniform(12, 35));
        } else if (phase_ == Phase::Running) {
            startSegment(Phase::Stopped, uniform(2, 22));
        } else {
            startSegment(Phase::Running, uniform(25, 110));
        }
    }
    --segmentLeft_;

    switch (phase_) {
        case Phase::Running:
            --productMinutesLeft_;
            out.kod = line_.products[productIndex_].kod;
            out.count = runningCount();
            out.status = 'R';
            break;
        case Phase::Stopped:
            out.kod = line_.products[productIndex_].kod;
            out.status = 'S';
            break;
        case Phase::Changeover:
            out.kod = kChangeoverCode;
            // The last minutes of a changeover run a few trial packs through the filler.
            if (segmentLeft_ < 3 && uniform(0, 1) == 1)
                out.count = uniform(1, std::max(1, static_cast<int>(line_.nominalRate / 4)));
            out.status = 'P';
            break;
        case Phase::Off: break;
    }
    return out;
}

}  // namespace logger
