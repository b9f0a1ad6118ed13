#pragma once

#include "GuiTestSupport.h"

#include "gui/mainwindow/MainWindow.h"

#include "core/settings/SettingsStore.h"
#include "core/transport/HttpTransport.h"
#include "support/TempDir.h"

#include <QList>
#include <QStandardPaths>
#include <QTest>
#include <QUrl>

#include <memory>
#include <string>
#include <vector>

namespace pollinet::test {

// A main window over a temporary settings folder, with recorded message boxes and a desktop that
// records what it is asked instead of opening anything (and answers as desktopOpens says).
class MainWindowHarness {
public:
    MainWindowHarness() = default;

    // Writes settings.ini with these "Key=value" lines before the window starts.
    void storeSettings(const std::vector<std::string>& lines)
    {
        std::string text = "\xEF\xBB\xBF[Settings]\r\n";
        for (const std::string& line : lines)
            text += line + "\r\n";
        writeFile(settingsFile(), text);
    }

    // Writes the remembered URL list (urllist.csv) with one item per URL.
    void storeUrlList(const std::vector<std::string>& urls)
    {
        std::string text = "\xEF\xBB\xBF";
        for (const std::string& url : urls)
            text += url + std::string(21, ',') + "\r\n";
        writeFile(folder.file("urllist.csv"), text);
    }

    gui::MainWindowSetup setup()
    {
        return gui::MainWindowSetup {
            .identity = identity,
            .settingsFolder = folder.path() + "/",
            .documentsFolder = documentsFolder(),
            .locale = locale,
            .listKeyFile = folder.file("lists.key"),
            .workers = WorkerDefaults::forProcessors(2),
            .transport = &transport,
            .boxes = &boxes,
            .desktop = gui::DesktopActions {
                .chooseFolder = [this](QWidget*, const QString&) { return folderAnswer; },
                .chooseSaveFile =
                    [this](QWidget*, const QString&, const QString& filter, const QString& suffix) {
                        saveFilters << filter + QLatin1Char('|') + suffix;
                        return fileAnswer;
                    },
                .chooseOpenFile =
                    [this](QWidget*, const QString& filter, const QString& suffix) {
                        openFilters << filter + QLatin1Char('|') + suffix;
                        return openAnswer;
                    },
                .openUrl =
                    [this](const QUrl& url) {
                        openedUrls << url;
                        return desktopOpens;
                    },
                .restart = [this] { ++restarts; },
            },
        };
    }

    gui::MainWindow& open()
    {
        window = std::make_unique<gui::MainWindow>(setup());
        window->show();
        if (!QTest::qWaitForWindowExposed(window.get()))
            qWarning("the main window was not exposed");
        return *window;
    }

    template <class T> T* child(const char* name) const
    {
        T* found = window->findChild<T*>(QLatin1String(name));
        if (!found)
            qFatal("no child %s", name);
        return found;
    }

    std::string settingsFile() const { return folder.file("settings.ini"); }
    // What the settings file holds for the key now, read back from disk.
    std::string stored(const char* key) const
    {
        return SettingsStore::loadCopy(settingsFile()).readText(TextKey { key });
    }
    static QString documentsFolder()
    {
        return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    }

    TempDir folder;
    gui::ProductIdentity identity { QStringLiteral("Pollinet"),
        QStringLiteral("Kelpmar - Pollinet"), QStringLiteral("1.0") };
    LocaleInfo locale;
    HttpTransport transport;
    RecordingMessageBoxes boxes;
    std::optional<QString> folderAnswer;
    std::optional<QString> fileAnswer;
    std::optional<QString> openAnswer; // the file the open dialog answers
    QStringList saveFilters;
    QStringList openFilters;
    QList<QUrl> openedUrls;
    bool desktopOpens = true; // whether the desktop has an application for what it is asked to open
    int restarts = 0;
    std::unique_ptr<gui::MainWindow> window;
};

} // namespace pollinet::test
