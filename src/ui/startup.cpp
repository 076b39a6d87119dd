#include "ui/startup.h"

#include <QMessageBox>

#include "ui/monitor.h"
#include "ui/times.h"

namespace ui {

// Defined here, where both window types are complete, since unique_ptr cannot delete a type that
// is only forward-declared.
Board::Board() = default;
Board::Board(Board&&) noexcept = default;
Board& Board::operator=(Board&&) noexcept = default;

// The monitor's QPointer to the dialog turns null at the first reset, so the monitor never holds a
// dangling pointer.
Board::~Board() {
    formTimes.reset();
    formUchet.reset();
}

void showStartUpError(const QString& message) {
    QMessageBox box(QMessageBox::Critical, kProgramName, message, QMessageBox::Ok);
    box.setObjectName(kStartUpErrorBoxName);
    box.exec();
}

Board startUp(uchet::Clock& clock, engine::DataSettings settings, const std::function<void(const QString&)>& showError,
              std::function<void(const std::string&)> journal) {
    Board board;
    board.formUchet = std::make_unique<TFormUchet>(clock, std::move(settings));
    board.formUchet->setJournal(std::move(journal));
    if (const engine::LoadResult loaded = board.formUchet->FormCreate(); !loaded.ok)
        showError(QString::fromStdString(loaded.message));
    board.formTimes = std::make_unique<TFormTimes>();
    board.formUchet->attachTimes(board.formTimes.get());
    return board;
}

}  // namespace ui
