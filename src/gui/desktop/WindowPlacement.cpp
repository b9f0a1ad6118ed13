/*
 * Centres a window, frame included, within the screen area that panels and docks leave free.
 */
#include "gui/desktop/WindowPlacement.h"

#include <QScreen>
#include <QWidget>

namespace pollinet::gui {

void centreOnScreen(QWidget& window)
{
    QScreen* screen = window.screen();
    // Without a screen the window stays put.
    if (!screen)
        return;
    QRect frame = window.frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    window.move(frame.topLeft());
}

} // namespace pollinet::gui
