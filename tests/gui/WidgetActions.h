#pragma once

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <functional>

namespace pollinet::test {

// Replaces the whole text of a box as typing would.
inline void retype(QWidget* box, const QString& text)
{
    box->setFocus();
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(box, Qt::Key_Delete);
    QTest::keyClicks(box, text);
}

// The entry of the button's menu with this caption; the test stops when there is none.
inline QAction* menuEntry(QToolButton* button, const QString& caption)
{
    for (QAction* action : button->menu()->actions())
        if (action->text() == caption)
            return action;
    qFatal("no menu entry %s", qPrintable(caption));
}

// A click on the box or circle itself: a button's widget may be wider than its caption.
inline void clickIndicator(QAbstractButton* button)
{
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
}

// Answers the next modal dialog with the given step, once it is open; seen tells whether it was
// of the expected kind. Any other modal dialog is closed, so that a test cannot hang on it.
template <class Dialog> void whenOpen(std::function<void(Dialog*)> step, bool* seen)
{
    QTimer::singleShot(0, [step, seen] {
        auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
        *seen = dialog != nullptr;
        if (dialog)
            step(dialog);
        else if (QWidget* other = QApplication::activeModalWidget())
            other->close();
    });
}

} // namespace pollinet::test
