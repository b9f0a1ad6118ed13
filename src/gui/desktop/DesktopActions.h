#pragma once

#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

class QWidget;

namespace pollinet::gui {

class MessageBoxes;

// What the main window asks of the desktop: pickers, opening things, a fresh instance. Tests
// replace them, so that nothing blocks on a dialog and nothing is opened.
struct DesktopActions {
    // A folder picker titled "Select folder:" whose confirm button reads "Select" and which
    // accepts only existing folders, starting at start; nothing when cancelled.
    std::function<std::optional<QString>(QWidget* parent, const QString& start)> chooseFolder;
    // A resizable save dialog with one file type (as "TXT File (*.txt)") and its default suffix
    // (as "txt"), starting at start; it asks before an existing file is chosen. Nothing when
    // cancelled.
    std::function<std::optional<QString>(
        QWidget* parent, const QString& start, const QString& filter, const QString& suffix)>
        chooseSaveFile;
    // An open dialog over these file types (Qt's form: "CSV File (*.csv);;Any File (*.*)") with a
    // default suffix for a name typed without one. Nothing when cancelled.
    std::function<std::optional<QString>(
        QWidget* parent, const QString& filter, const QString& suffix)>
        chooseOpenFile;
    // Opens an address, a file or a folder with the desktop's handler (never a command line);
    // false when the desktop could not (no browser, no application for that kind of file).
    std::function<bool(const QUrl& url)> openUrl;
    // Starts a fresh instance of the program with no arguments and ends this one at once, without
    // its close handling. Raises when the fresh instance cannot be started; this one goes on then.
    std::function<void()> restart;

    // The desktop's own dialogs and services; restart starts the given executable.
    static DesktopActions system(const QString& executable);

    // These actions, whose openUrl also says so in a message box naming the address when the
    // desktop cannot open it. The box stands over the dialog then open, else over parent.
    DesktopActions reportingFailures(MessageBoxes& boxes, QWidget* parent) const;
};

} // namespace pollinet::gui
