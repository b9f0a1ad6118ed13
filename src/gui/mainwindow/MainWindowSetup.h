#pragma once

#include "gui/desktop/DesktopActions.h"
#include "gui/desktop/ProductIdentity.h"

#include "core/common/LocaleInfo.h"
#include "core/engine/ParallelEngines.h"
#include "core/transport/Transport.h"

#include <QString>

#include <string>

namespace pollinet::gui {

class MessageBoxes;

// What the main window starts from. forThisProcess finds it as the program starts; tests make
// their own, with a temporary settings folder, recorded message boxes and no dialogs.
struct MainWindowSetup {
    ProductIdentity identity;
    std::string settingsFolder; // ends with '/'
    QString documentsFolder;
    LocaleInfo locale;
    std::string listKeyFile; // the key that protects the remembered editor lists
    WorkerDefaults workers;
    Transport* transport; // every run's requests; outlives the window
    MessageBoxes* boxes;
    DesktopActions desktop;

    // From the executable's version block (company and product name the settings folder too),
    // the settings folder rule, the documents folder, the user's locale, this machine's
    // processors and the HTTP transport. Raises when the version block cannot be read.
    static MainWindowSetup forThisProcess();
};

} // namespace pollinet::gui
