#pragma once

#include "gui/desktop/MessageBoxes.h"
#include "gui/mainwindow/MainWindowSetup.h"

#include "core/transport/HttpTransport.h"

#include <QString>

#include <cstdio>
#include <fstream>
#include <string>

// Boxes are printed, never shown: nothing may wait for a click.
class PrintedMessageBoxes : public pollinet::gui::MessageBoxes {
public:
    void show(QWidget*, Icon, const QString& caption, const QString& text) override
    {
        std::fprintf(stderr, "%s: %s\n", qPrintable(caption), qPrintable(text));
    }
    bool confirm(QWidget*, const QString&, const QString&) override { return false; }
    void beep() override { }
};

// A main window over the settings folder `folder` (ending with '/'), with this machine's
// processors and no desktop.
inline pollinet::gui::MainWindowSetup benchWindowSetup(
    const std::string& folder, pollinet::gui::MessageBoxes& boxes)
{
    static pollinet::HttpTransport transport;
    return pollinet::gui::MainWindowSetup {
        .identity = { QStringLiteral("Pollinet"), QStringLiteral("Kelpmar - Pollinet"),
            QStringLiteral("1.0") },
        .settingsFolder = folder,
        .documentsFolder = QString::fromStdString(folder),
        .locale = {},
        .listKeyFile = folder + "lists.key",
        .workers = pollinet::WorkerDefaults::ofThisMachine(),
        .transport = &transport,
        .boxes = &boxes,
        .desktop = {},
    };
}

// Resident and peak memory of this process in kB, from /proc/self/status.
inline long processMemoryKb(const char* field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field, 0) == 0)
            return std::stol(line.substr(line.find(':') + 1));
    return -1;
}

// An HTML page of about the given size, made of ordinary markup.
inline QString htmlPage(qsizetype bytes)
{
    QString page = QStringLiteral("<!DOCTYPE html>\n<html>\n<head><title>Results</title>\n"
                                  "<style>td { padding: 2px; }</style></head>\n<body>\n<table>\n");
    for (int row = 0; page.size() < bytes; ++row)
        page += QStringLiteral("  <tr class=\"row\"><td id=\"c%1\"><a href=\"https://www.pollinet."
                               "example/items/%1?page=2&amp;sort=name\">Item %1</a></td><td>"
                               "Price: 12.50 &euro;</td><!-- note %1 --></tr>\n")
                    .arg(row);
    page += QStringLiteral("</table>\n<script>var n = 1; if (n < 2) { n++; }</script>\n</body>\n"
                           "</html>\n");
    return page;
}
