// The pollinet program: the main window over the GUI library.
#include "gui/GraphicalSession.h"
#include "gui/InformationFlags.h"
#include "gui/desktop/GeneralErrorBox.h"
#include "gui/desktop/MessageBoxes.h"
#include "gui/mainwindow/MainWindow.h"
#include "gui/widgets/IconLibrary.h"

#include "core/common/OpenFileLimit.h"
#include "core/services/InstanceLock.h"
#include "core/transport/TransportLibrary.h"

#include <QApplication>

int main(int argc, char** argv)
{
    if (auto status = pollinet::gui::answerInformationFlags({ argv + 1, argv + argc }, stdout))
        return *status;
    auto application = pollinet::gui::openApplication(argc, argv);
    pollinet::InstanceLock lock(pollinet::InstanceLock::defaultFolder(), "KELPMAR_Pollinet");
    QApplication::setApplicationName(QString::fromLatin1(pollinet::gui::ApplicationTitle));
    QApplication::setDesktopFileName(QStringLiteral("pollinet"));
    QApplication::setWindowIcon(QIcon(pollinet::gui::IconLibrary::applicationIconPath()));
    pollinet::raiseOpenFileLimit();
    pollinet::initHttpTransports();

    std::optional<pollinet::gui::MainWindowSetup> setup;
    pollinet::gui::runHandler(nullptr, pollinet::gui::MessageBoxes::desktop(),
        [&] { setup = pollinet::gui::MainWindowSetup::forThisProcess(); });
    if (!setup)
        return 1;
    pollinet::gui::MainWindow window(std::move(*setup));
    window.show();
    return QApplication::exec();
}
