#pragma once

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QWidget>

#include <cstdio>

namespace pollinet::preview {

// Lets animations, timers and paints run for a while, as a user would wait before looking.
inline void settle(int milliseconds)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < milliseconds)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
}

// Saves what the widget shows as name.png in the folder and prints the file's path.
inline void save(QWidget* widget, const QDir& folder, const QString& name)
{
    QString file = folder.filePath(name + QStringLiteral(".png"));
    widget->grab().save(file);
    std::printf("%s\n", qPrintable(file));
}

} // namespace pollinet::preview
