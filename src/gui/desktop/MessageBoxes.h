#pragma once

#include <QString>

class QWidget;

namespace pollinet::gui {

// Message boxes and the beep, behind an interface so that tests can record them instead of
// blocking on a modal box. Texts may break their lines with CR alone, as the core writes them.
class MessageBoxes {
public:
    enum class Icon { Information, Warning, Error };

    virtual ~MessageBoxes() = default;
    // A modal box with one OK button.
    virtual void show(QWidget* parent, Icon icon, const QString& caption, const QString& text) = 0;
    // A modal question with the buttons "Yes" and "No"; true when "Yes" was pressed.
    virtual bool confirm(QWidget* parent, const QString& caption, const QString& text) = 0;
    virtual void beep() = 0;

    // The desktop's own boxes and beep.
    static MessageBoxes& desktop();
};

} // namespace pollinet::gui
