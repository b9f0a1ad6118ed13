#pragma once

#include <QApplication>

#include <memory>

namespace pollinet::gui {

// The application object of the window. When the window cannot be shown here, for want of a
// graphical session (no display named in the environment and no Qt platform chosen, or a display
// or platform that cannot be opened), it says so on standard error, and that pollinet-run needs
// none, and ends the program with status 1 instead of Qt's abort. Made before the program holds
// anything, so that such an end leaves nothing behind.
std::unique_ptr<QApplication> openApplication(int& argc, char** argv);

} // namespace pollinet::gui
