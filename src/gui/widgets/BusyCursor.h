#pragma once

#include <QApplication>

namespace pollinet::gui {

// A busy cursor over the whole application for as long as it lives, however the work ends.
// Pending paints go out first, so that the cursor shows before the work blocks the thread.
class BusyCursor {
public:
    explicit BusyCursor(Qt::CursorShape shape)
    {
        QApplication::setOverrideCursor(shape);
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

} // namespace pollinet::gui
