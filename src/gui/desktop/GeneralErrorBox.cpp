/*
 * Turns an exception that escapes a handler into a modal error box.
 */
#include "gui/desktop/GeneralErrorBox.h"

#include "gui/desktop/MessageBoxes.h"

#include <exception>

namespace pollinet::gui {

QString generalErrorText(const QString& message)
{
    // "Disk full" gains a full stop; "Done." and an empty message stay as they are.
    if (!message.isEmpty() && message.back() > QLatin1Char('.'))
        return message + QLatin1Char('.');
    return message;
}

void runHandler(QWidget* parent, MessageBoxes& boxes, const std::function<void()>& handler)
{
    QString message;
    try {
        handler();
        return;
    } catch (const std::exception& error) {
        message = QString::fromUtf8(error.what());
    } catch (...) {
        message = QStringLiteral("Unknown error");
    }
    // Shown after the catch blocks, so the exception is already destroyed while the box is open.
    boxes.show(parent, MessageBoxes::Icon::Error, QString::fromLatin1(ApplicationTitle),
        generalErrorText(message));
}

} // namespace pollinet::gui
