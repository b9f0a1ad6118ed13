#pragma once

#include "gui/desktop/MessageBoxes.h"

#include <QApplication>
#include <QCursor>
#include <QList>
#include <QString>

namespace pollinet::test {

// Records the message boxes and beeps instead of showing them.
class RecordingMessageBoxes : public gui::MessageBoxes {
public:
    struct Box {
        Icon icon;
        QString caption;
        QString text;
        bool busyCursorShown; // an override cursor was still set when the box came
    };

    void show(QWidget*, Icon icon, const QString& caption, const QString& text) override
    {
        boxes.append({ icon, caption, text, QApplication::overrideCursor() != nullptr });
    }
    bool confirm(QWidget*, const QString& caption, const QString& text) override
    {
        questions.append(
            { Icon::Information, caption, text, QApplication::overrideCursor() != nullptr });
        return answerYes;
    }
    void beep() override { ++beeps; }

    QList<Box> boxes;
    QList<Box> questions; // their icon is not recorded: a question always has its own
    bool answerYes = false; // what every question is answered
    int beeps = 0;
};

} // namespace pollinet::test
