#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "core/clock.h"
#include "stats/refresh_pass.h"

namespace stats_test {

using Labels = std::vector<std::pair<std::string, std::string>>;

// Keeps every label write in order; an optional hook runs after each write.
class RecordingSink : public stats::LabelSink {
public:
    void setLabelText(std::string_view name, std::string_view text) override {
        writes.emplace_back(std::string(name), std::string(text));
        if (afterWrite) afterWrite(writes.back().first);
    }
    Labels writes;
    std::function<void(const std::string&)> afterWrite;
};

using FixedTexts = stats::FixedWindowTexts;

// Gives the listed instants one per reading, then keeps giving the last.
class ScriptedClock : public uchet::Clock {
public:
    explicit ScriptedClock(std::vector<uchet::LocalDateTime> instants) : instants_(std::move(instants)) {}
    uchet::LocalDateTime now() override {
        const auto& t = instants_[next_ < instants_.size() ? next_ : instants_.size() - 1];
        ++next_;
        return t;
    }
    std::size_t readings() const { return next_; }

private:
    std::vector<uchet::LocalDateTime> instants_;
    std::size_t next_ = 0;
};

inline uchet::LocalDateTime at(int y, int mo, int d, int h, int mi, int s = 0, int ms = 0) {
    return uchet::LocalDateTime{{y, mo, d}, {h, mi, s, ms}};
}

}  // namespace stats_test
