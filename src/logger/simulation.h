#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "logger/line_table_writer.h"
#include "logger/production_model.h"

namespace logger {

// Both lines' models and tables, stepped together one minute at a time (ПЭТ-12 first).
class Simulation {
public:
    Simulation(const std::filesystem::path& dataDir, std::uint64_t seed);

    // Creates the given year's tables of both lines when missing.
    void prepareYear(int year);
    // Produces the minute on both lines and appends what the tables do not hold yet.
    void writeMinute(MinuteIndex minute);
    // The earliest minute after which some line's table of `year` has nothing; nullopt when
    // neither table holds a record.
    std::optional<MinuteIndex> resumePoint(int year);

    struct LineSummary {
        std::filesystem::path file;
        std::uint32_t written;
    };
    // What was appended, one entry per table written (ПЭТ-12's first, each line's in the order
    // of the years); a line that wrote nothing has one entry of 0 for its current table.
    std::vector<LineSummary> summary() const;

private:
    struct Line {
        ProductionModel model;
        LineTableWriter writer;
    };
    std::vector<Line> lines_;
};

}  // namespace logger
