#pragma once

// Figures that silently stop read as "the line stands but nothing is lost". While the board's
// figures are not live, its title says why instead: a pass that failed («Нет связи с данными
// с 14:32», the time of the last good pass), a line whose logger went quiet («ПЭТ-12: нет
// данных с 14:32», the time of its latest record), or one whose logger's clock runs ahead of
// the board's, each until it is over.

#include <optional>
#include <string>
#include <vector>

#include "core/calendar.h"
#include "engine/clock_ahead.h"
#include "engine/pass_result.h"
#include "engine/quiet_lines.h"

namespace engine {

class StaleFigures {
public:
    // When the board started: what a failing pass names while no pass has succeeded yet.
    void started(const uchet::LocalDateTime& at) { started_ = at; }

    // After each pass, with its quiet lines judged already: the texts to show, in order; none
    // while the figures are live. A failed pass (also one whose loading again of the reference
    // tables failed) shows one text until a pass reads both lines again; after it, each quiet
    // line has one (judged from what the failed pass read, or as last judged for a line it did
    // not reach), and so has each line whose logger's clock is ahead («ПЭТ-12: часы
    // регистратора впереди на 27 мин»). The daily pause changes nothing.
    std::vector<std::string> afterPass(const PassResult& result, const QuietLines& quiet,
                                       const ClockAheadLines& clockAhead = ClockAheadLines());

private:
    std::optional<uchet::LocalDateTime> started_;
    std::optional<uchet::LocalDateTime> lastGood_;
    bool failing_ = false;
};

}  // namespace engine
