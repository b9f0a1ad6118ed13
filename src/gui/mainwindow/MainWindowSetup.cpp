#include "gui/mainwindow/MainWindowSetup.h"

#include "gui/desktop/LocaleConversion.h"
#include "gui/desktop/MessageBoxes.h"

#include "core/services/ExecutableFileName.h"
#include "core/services/ProgramFolders.h"
#include "core/services/VersionInfo.h"
#include "core/settings/ListProtection.h"
#include "core/settings/SettingsFolder.h"
#include "core/transport/HttpTransport.h"

#include <QLocale>

namespace pollinet::gui {

MainWindowSetup MainWindowSetup::forThisProcess()
{
    const std::string executable = executableFileName();
    const VersionStrings version = readVersionStrings(executable);
    ProductIdentity identity {
        .product = QString::fromStdString(version.productName),
        .title = QString::fromStdString(version.companyName + " - " + version.productName),
        .version = QString::fromStdString(readAppVersion(executable)),
    };
    // It keeps nothing from one request to the next: one serves the whole process.
    static HttpTransport transport;
    return MainWindowSetup {
        .identity = identity,
        .settingsFolder = settingsFolderOf(executable, version),
        .documentsFolder = QString::fromStdString(userDocumentsFolder()),
        .locale = localeInfoOf(QLocale::system()),
        .listKeyFile = ListProtection::defaultKeyFile(version.companyName, version.productName),
        .workers = WorkerDefaults::ofThisMachine(),
        .transport = &transport,
        .boxes = &MessageBoxes::desktop(),
        .desktop = DesktopActions::system(QString::fromStdString(executable)),
    };
}

} // namespace pollinet::gui
