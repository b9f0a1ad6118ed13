#pragma once

#include <QToolButton>

namespace pollinet::gui {

// A button that does its own command when pressed and offers more in a drop-down part beside
// it. Assistive technology sees both: a "Press" action that runs the button's command and a
// "ShowMenu" action that opens the drop-down. (Qt offers only the menu for such a button, so a
// screen reader could not reach the command itself.) Both actions return at once and act a moment
// later, as Qt's own buttons do, so that a dialog the command opens does not hold up the reply.
class SplitButton : public QToolButton {
    Q_OBJECT
public:
    explicit SplitButton(QWidget* parent = nullptr);
};

} // namespace pollinet::gui
