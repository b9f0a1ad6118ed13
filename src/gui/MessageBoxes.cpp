/*
 * Shows messages as modal Qt dialogs and beeps through the application, behind an interface that
 * callers reach by one shared object.
 */
#include "gui/MessageBoxes.h"

#include <QApplication>
#include <QMessageBox>

namespace pollinet::gui {

namespace {

class DesktopMessageBoxes : public MessageBoxes {
public:
    void show(QWidget* parent, Icon icon, const QString& caption, const QString& text) override
    {
        QMessageBox::Icon shown = icon == Icon::Information ? QMessageBox::Information
            : icon == Icon::Warning                         ? QMessageBox::Warning
                                                            : QMessageBox::Critical;
        QMessageBox box(shown, caption, text, QMessageBox::Ok, parent);
        // Qt would otherwise guess the format, and a text holding "<b>" could be shown as markup.
        box.setTextFormat(Qt::PlainText);
        box.exec();
    }
    void beep() override { QApplication::beep(); }
};

} // namespace

MessageBoxes& MessageBoxes::desktop()
{
    // Built at the first call and kept until the program ends, so the reference stays valid.
    static DesktopMessageBoxes boxes;
    return boxes;
}

} // namespace pollinet::gui
