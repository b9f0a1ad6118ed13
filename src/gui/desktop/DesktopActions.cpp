/*
 * Fills a table of callbacks with Qt's file dialogs, URL opening and process start. system()
 * builds the plain table; reportingFailures() copies a table and wraps its openUrl so that a
 * failure also shows a message box. The pickers block in a modal dialog and give nullopt when it
 * is dismissed.
 */
#include "gui/desktop/DesktopActions.h"

#include "gui/desktop/MessageBoxes.h"

#include "core/common/Error.h"
#include "core/common/ErrorKinds.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QProcess>

namespace pollinet::gui {

namespace {

std::optional<QString> pickFolder(QWidget* parent, const QString& start)
{
    QFileDialog dialog(parent, QStringLiteral("Select folder:"), start);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    dialog.setLabelText(QFileDialog::Accept, QStringLiteral("Select"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().constFirst();
}

std::optional<QString> pickSaveFile(
    QWidget* parent, const QString& start, const QString& filter, const QString& suffix)
{
    QFileDialog dialog(parent);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilter(filter);
    dialog.setDefaultSuffix(suffix);
    // An absolute path also switches the dialog to that path's folder, while a bare name only
    // fills in the file name.
    dialog.selectFile(start);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().constFirst();
}

std::optional<QString> pickOpenFile(QWidget* parent, const QString& filter, const QString& suffix)
{
    QFileDialog dialog(parent);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // Limits the choice to a single file that already exists.
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilter(filter);
    dialog.setDefaultSuffix(suffix);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().constFirst();
}

} // namespace

DesktopActions DesktopActions::system(const QString& executable)
{
    return DesktopActions {
        .chooseFolder = pickFolder,
        .chooseSaveFile = pickSaveFile,
        .chooseOpenFile = pickOpenFile,
        .openUrl = [](const QUrl& url) { return QDesktopServices::openUrl(url); },
        .restart =
            [executable] {
                // The throw comes before the exit, so a failed start leaves this instance running.
                if (!QProcess::startDetached(executable, {}))
                    throw Error(
                        errorkind::OperatingSystem, "Cannot start " + executable.toStdString());
                // exit() makes the event loop return without sending the windows close events
                // first.
                QCoreApplication::exit(0);
            },
    };
}

DesktopActions DesktopActions::reportingFailures(MessageBoxes& boxes, QWidget* parent) const
{
    DesktopActions reporting = *this;
    // The lambda holds its own copy of the unwrapped openUrl, so it does not depend on this
    // object. It keeps boxes by reference and parent as a bare pointer, so both must outlive the
    // returned actions.
    reporting.openUrl = [open = openUrl, &boxes, parent](const QUrl& url) {
        if (open(url))
            return true;
        const QString address = url.isLocalFile() ? url.toLocalFile() : url.toString();
        QWidget* over = QApplication::activeModalWidget();
        boxes.show(over ? over : parent, MessageBoxes::Icon::Error, QStringLiteral("ERROR"),
            QStringLiteral("The desktop could not open \"%1\".\rNo application is set up to "
                           "open it, such as a web browser or a file manager.")
                .arg(address));
        // The caller still learns of the failure after the box has been closed.
        return false;
    };
    return reporting;
}

} // namespace pollinet::gui
