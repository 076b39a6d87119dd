#pragma once

#include <QLineEdit>
#include <QWidget>

namespace ui {

// The time interval dialog: the From and To texts of the shift window, typed by the operator
// and read by every refresh pass whether the dialog is shown or not. Non-modal, fixed size,
// no buttons; Enter and Escape do nothing and closing only hides it, keeping its texts. A
// utility window, so that window managers offer neither minimising nor maximising it.
class TFormTimes : public QWidget {
    Q_OBJECT
public:
    explicit TFormTimes(QWidget* parent = nullptr);

    // Shows the dialog and brings it to the front, also when it was minimised: centred on the
    // screen the first time (its outer frame, as the window manager draws it), afterwards where
    // it was left.
    void showInFront();

    QLineEdit* EditFrom = nullptr;
    QLineEdit* EditTo = nullptr;

protected:
    bool event(QEvent* event) override;

private:
    void centreFrame();

    bool placed_ = false;
    bool frameKnown_ = false;
};

}  // namespace ui
