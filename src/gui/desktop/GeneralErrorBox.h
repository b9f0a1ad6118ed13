#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace pollinet::gui {

class MessageBoxes;

// The application's title: the caption of the general error box.
inline constexpr char ApplicationTitle[] = "Pollinet";

// The text of the general error box: the message, with a full stop added when the code of its last
// character is above that of the full stop.
QString generalErrorText(const QString& message);

// Runs a menu or button handler. An error it lets escape is shown in the general error box (the
// application's title as caption, the error icon), the rest of the handler is skipped and the
// window goes on. Qt's event loop never sees the error.
void runHandler(QWidget* parent, MessageBoxes& boxes, const std::function<void()>& handler);

} // namespace pollinet::gui
