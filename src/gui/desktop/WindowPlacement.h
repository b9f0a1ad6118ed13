#pragma once

class QWidget;

namespace pollinet::gui {

// Moves a top-level window, frame included, to the middle of the screen it is on.
void centreOnScreen(QWidget& window);

} // namespace pollinet::gui
