#pragma once

#include <QString>

#include <functional>
#include <memory>
#include <string>

#include "engine/pass_engine.h"

namespace ui {

class TFormTimes;
class TFormUchet;

// The program's two windows. Destroyed in the reverse order of their making: the dialog first,
// then the monitor window (whose FormDestroy empties the reference lists).
struct Board {
    std::unique_ptr<TFormUchet> formUchet;
    std::unique_ptr<TFormTimes> formTimes;

    Board();
    Board(Board&&) noexcept;
    Board& operator=(Board&&) noexcept;
    ~Board();
};

// A start-up error shown before any window is visible: a modal error box titled with the
// program's name; start-up goes on once the operator has confirmed it.
void showStartUpError(const QString& message);

// Start-up up to the message loop: builds the monitor window (its timer starts counting),
// runs FormCreate (an error goes to showError, then start-up goes on with what was loaded),
// creates the dialog hidden with its default texts and attaches it, so that passes may run.
// Shows nothing itself.
// With a journal, the board's errors and notes go there too (see TFormUchet::setJournal).
Board startUp(uchet::Clock& clock, engine::DataSettings settings,
              const std::function<void(const QString&)>& showError = showStartUpError,
              std::function<void(const std::string&)> journal = {});

}  // namespace ui
