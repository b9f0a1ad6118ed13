/*
 * Shows messages and questions through QMessageBox, each call blocking until the box is closed.
 * Both kinds of box pass their text through shownText() and display it as plain text, so markup in
 * a message appears literally.
 */
#include "gui/desktop/MessageBoxes.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace pollinet::gui {

namespace {

// A line break of CR alone shows as one on this desktop too.
QString shownText(QString text)
{
    // CR LF pairs go first; otherwise the second replacement would turn each into two line breaks.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

class DesktopMessageBoxes : public MessageBoxes {
public:
    void show(QWidget* parent, Icon icon, const QString& caption, const QString& text) override
    {
        QMessageBox::Icon shown = icon == Icon::Information ? QMessageBox::Information
            : icon == Icon::Warning                         ? QMessageBox::Warning
                                                            : QMessageBox::Critical;
        QMessageBox box(shown, caption, shownText(text), QMessageBox::Ok, parent);
        box.setTextFormat(Qt::PlainText);
        box.exec();
    }
    bool confirm(QWidget* parent, const QString& caption, const QString& text) override
    {
        QMessageBox box(
            QMessageBox::Question, caption, shownText(text), QMessageBox::NoButton, parent);
        box.setTextFormat(Qt::PlainText);
        QPushButton* yes = box.addButton(QStringLiteral("Yes"), QMessageBox::YesRole);
        box.addButton(QStringLiteral("No"), QMessageBox::NoRole);
        // Enter therefore answers "Yes".
        box.setDefaultButton(yes);
        box.exec();
        // For buttons added with custom text the result of exec() is not a usable answer, so the
        // clicked button is compared instead. Anything but "Yes" counts as no.
        return box.clickedButton() == yes;
    }
    void beep() override { QApplication::beep(); }
};

} // namespace

MessageBoxes& MessageBoxes::desktop()
{
    // One instance, created on the first call and shared by all callers, who must not delete it.
    static DesktopMessageBoxes boxes;
    return boxes;
}

} // namespace pollinet::gui
