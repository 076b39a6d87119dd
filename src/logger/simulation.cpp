#include "logger/simulation.h"

#include <algorithm>

namespace logger {

Simulation::Simulation(const std::filesystem::path& dataDir, std::uint64_t seed) {
    for (const auto& profile : plantLines())
        lines_.push_back(Line{ProductionModel(profile, seed), LineTableWriter(dataDir, profile)});
}

void Simulation::prepareYear(int year) {
    for (auto& line : lines_) line.writer.prepareYear(year);
}

void Simulation::writeMinute(MinuteIndex minute) {
    for (auto& line : lines_) line.writer.write(minute, line.model.next(minute));
}

std::optional<MinuteIndex> Simulation::resumePoint(int year) {
    std::optional<MinuteIndex> earliest;
    for (auto& line : lines_) {
        line.writer.prepareYear(year);
        if (const auto last = line.writer.lastMinute())
            earliest = earliest ? std::min(*earliest, *last + 1) : *last + 1;
    }
    return earliest;
}

std::vector<Simulation::LineSummary> Simulation::summary() const {
    std::vector<LineSummary> out;
    for (const auto& line : lines_) {
        for (const auto& table : line.writer.writtenTables()) out.push_back({table.file, table.records});
        if (line.writer.writtenTables().empty()) out.push_back({line.writer.currentFile(), 0});
    }
    return out;
}

}  // namespace logger
