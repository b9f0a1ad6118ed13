// Opens the main window in the situations worth looking at (start, each Action choice, during and
// after a run against a loopback server, a parallel run, the menus, small and large) and saves a
// picture of each into the folder given as the first argument. Never touches the real settings.
#include "PreviewPictures.h"

#include "gui/desktop/MessageBoxes.h"
#include "gui/dialogs/MultiThreadingDialog.h"
#include "gui/editors/TextEditor.h"
#include "gui/list/UrlListTab.h"
#include "gui/list/UrlListView.h"
#include "gui/mainwindow/MainWindow.h"
#include "gui/widgets/IconLibrary.h"

#include "core/settings/SettingsFolder.h"
#include "core/settings/SettingsStore.h"
#include "core/transport/HttpTransport.h"
#include "core/transport/TransportLibrary.h"
#include "support/FixtureHttpServer.h"
#include "support/TempDir.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <optional>
#include <string>
#include <thread>

using namespace pollinet;
using namespace pollinet::gui;
using pollinet::test::FixtureHttpServer;
using pollinet::test::FixtureResponse;
using pollinet::test::TempDir;
using pollinet::test::writeFile;

using pollinet::preview::save;
using pollinet::preview::settle;

namespace {

// Boxes are printed, never shown, so the preview runs unattended.
class PrintedMessageBoxes : public MessageBoxes {
public:
    // The icon is dropped, so a warning and a plain notice print alike.
    void show(QWidget*, Icon, const QString& caption, const QString& text) override
    {
        std::printf("box %s: %s\n", qPrintable(caption), qPrintable(text));
    }
    // Answers no at once and prints nothing, so a question leaves no trace in the output.
    bool confirm(QWidget*, const QString&, const QString&) override { return false; }
    void beep() override { }
};

// A window over the settings folder; its documents folder is one inside that folder unless one is
// given.
MainWindowSetup previewSetup(
    const TempDir& settings, MessageBoxes& boxes, std::optional<std::string> documents = {})
{
    static HttpTransport transport;
    return MainWindowSetup {
        .identity = { QStringLiteral("Pollinet"), QStringLiteral("Kelpmar - Pollinet"),
            QStringLiteral("1.0") },
        .settingsFolder = settings.path() + "/",
        .documentsFolder
        = QString::fromStdString(documents.value_or(settings.path() + "/Documents")),
        .locale = {},
        .listKeyFile = settings.file("lists.key"),
        .workers = WorkerDefaults::forProcessors(2),
        .transport = &transport,
        .boxes = &boxes,
        .desktop = {},
    };
}

// Finds a widget or action by object name and type at any depth. The result is null when either
// does not match, and callers use it unchecked, so renaming an object in the window means changing
// the name here too.
template <class T> T* child(QWidget* window, const char* name)
{
    return window->findChild<T*>(QLatin1String(name));
}

// click goes through the button as a user's click would and emits clicked, which setChecked does
// not.
void clickRadio(QWidget* window, const char* name)
{
    child<QRadioButton>(window, name)->click();
}

} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QApplication::setWindowIcon(QIcon(IconLibrary::applicationIconPath()));
    initHttpTransports();
    QDir folder(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("."));
    folder.mkpath(QStringLiteral("."));
    PrintedMessageBoxes boxes;

    FixtureHttpServer server;
    server.fallback([](const auto&) {
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        return FixtureResponse::withText("<html><body><h1>Hello</h1></body></html>", "text/html");
    });

    server.route(
        "/gone", [](const auto&) { return FixtureResponse::withStatus(404, "Not Found"); });

    {
        // The README's picture: a run stopped midway, so its rows are OK, FAILED and NEW, and the
        // Append row showing the result file under the user's documents folder. The run itself
        // appends nothing: the row is chosen once it has ended, and nothing is written there.
        TempDir readme;
        std::string rows = "\xEF\xBB\xBF";
        const char* paths[] = { "/products/1", "/products/2", "/gone", "/products/3", "/products/4",
            "/products/5", "/products/6", "/products/7" };
        int page = 0;
        for (const char* path : paths)
            rows += server.url(path) + ",page," + std::to_string(++page) + std::string(19, ',')
                + "\r\n";
        writeFile(readme.file("urllist.csv"), rows);
        writeFile(readme.file("settings.ini"),
            "\xEF\xBB\xBF[Settings]\r\nRememberURLList=ON\r\nDelay=100\r\nShowErrors=OFF\r\n"
            "XPath=//h1\r\nXPathType=Value\r\n");
        MainWindow window(previewSetup(readme, boxes, userDocumentsFolder()));
        window.show();
        settle(300);
        auto* start = child<QAbstractButton>(&window, "startButton");
        start->click();
        auto finished = [&] {
            size_t done = 0;
            for (size_t row = 0; row < window.urlList().size(); ++row)
                done += window.urlList().status(row) != ItemStatus::New;
            return done;
        };
        QElapsedTimer waited;
        waited.start();
        while (finished() < 5 && waited.elapsed() < 20000)
            settle(20);
        start->click(); // STOP: the item in flight finishes, the rest stay NEW
        while (window.isRunning() && waited.elapsed() < 30000)
            settle(50);
        clickRadio(&window, "appendToFileRadio");
        settle(300);
        save(&window, folder, QStringLiteral("main-window"));
        window.close();
    }

    {
        // The README's Run Report: 250 items against pages, 404s, a 500, slow and jittery
        // answers and a port that refuses, on 4 threads, the report open from the start.
        FixtureHttpServer site;
        site.fallback([](const pollinet::test::RecordedRequest& request) {
            const std::string& path = request.path;
            const int number = std::atoi(path.substr(path.rfind('/') + 1).c_str());
            if (path.starts_with("/missing/"))
                return FixtureResponse::withStatus(404, "Not Found", "<h1>Not Found</h1>");
            if (path.starts_with("/error"))
                return FixtureResponse::withStatus(500, "Internal Server Error", "oops");
            if (path.starts_with("/slow/"))
                std::this_thread::sleep_for(std::chrono::milliseconds(300 + number % 7 * 60));
            else if (path.starts_with("/jitter/"))
                std::this_thread::sleep_for(std::chrono::milliseconds(number * 37 % 120));
            return FixtureResponse::withText("<html><body>"
                    + std::string(static_cast<size_t>(200 + number * 13), 'x') + "</body></html>",
                path.starts_with("/api/") ? "application/json" : "text/html; charset=utf-8");
        });
        TempDir reportFolder;
        std::string rows = "\xEF\xBB\xBF";
        for (int i = 0; i < 250; ++i) {
            std::string path = i % 10 == 3 ? "/missing/"
                : i % 10 == 7              ? "/slow/"
                : i % 5 == 1               ? "/jitter/"
                : i % 9 == 0               ? "/api/"
                                           : "/page/";
            std::string url = i == 120 ? site.url("/error")
                : i == 200             ? "http://127.0.0.1:9/"
                                       : site.url(path + std::to_string(i));
            rows += url + std::string(21, ',') + "\r\n";
        }
        writeFile(reportFolder.file("urllist.csv"), rows);
        writeFile(reportFolder.file("settings.ini"),
            "\xEF\xBB\xBF[Settings]\r\nRememberURLList=ON\r\nMultiThreaded=ON\r\n"
            "MultiThreads=4\r\nShowErrors=OFF\r\nDelay=0\r\n");
        MainWindow window(previewSetup(reportFolder, boxes));
        window.show();
        settle(300);
        child<QAbstractButton>(&window, "startButton")->click();
        settle(2500);
        save(&window, folder, QStringLiteral("progress-during-run"));
        QElapsedTimer waited;
        waited.start();
        while (window.isRunning() && waited.elapsed() < 30000)
            settle(50);
        window.showRunReport();
        QWidget* report = child<QWidget>(&window, "runReportWindow");
        settle(300);
        auto* table = child<QTableView>(report, "reportTable");
        table->sortByColumn(4, Qt::DescendingOrder); // the slowest first
        settle(200);
        save(report, folder, QStringLiteral("run-report"));
        child<QComboBox>(report, "showCombo")->setCurrentIndex(3); // 4xx
        settle(200);
        save(report, folder, QStringLiteral("run-report-4xx"));
        child<QTabWidget>(report, "runReportTabs")->setCurrentIndex(1);
        settle(400);
        save(report, folder, QStringLiteral("run-report-summary"));
        window.close();
    }

    {
        // A first start: the sample items.
        TempDir fresh;
        MainWindow window(previewSetup(fresh, boxes));
        window.show();
        settle(300);
        save(&window, folder, QStringLiteral("url-list-samples"));
        window.close();
    }
    {
        // 100,000 items, scrolled to the middle, a few of them done.
        TempDir large;
        std::string rows = "\xEF\xBB\xBF";
        for (int i = 0; i < 100000; ++i)
            rows += "http://www.example-" + std::to_string(i % 977)
                + ".com/search.php?page=" + std::to_string(i) + ",q,apple,lang,en"
                + std::string(17, ',') + (i % 10 == 0 ? "<title>(.*?)</title>" : "") + "\r\n";
        writeFile(large.file("urllist.csv"), rows);
        writeFile(large.file("settings.ini"), "\xEF\xBB\xBF[Settings]\r\nRememberURLList=ON\r\n");
        MainWindow window(previewSetup(large, boxes));
        window.show();
        auto* list = child<UrlListTab>(&window, "urlListTab");
        for (size_t row = 49990; row < 50010; row += 3)
            list->setItemStatus(
                window.urlList().idAt(row), row % 2 ? ItemStatus::Ok : ItemStatus::Failed);
        QTableView* view = list->view();
        view->scrollTo(view->model()->index(50000, 0), QAbstractItemView::PositionAtCenter);
        view->selectRow(50001);
        settle(300);
        save(&window, folder, QStringLiteral("url-list-100000"));
        window.close();
    }

    TempDir settings;
    std::string list;
    for (int i = 1; i <= 5; ++i)
        list += server.url("/items/" + std::to_string(i)) + ",q," + std::to_string(i)
            + ",,,,,,,,,,,,,,,,,,,\r\n";
    list += server.url("/gone") + std::string(21, ',') + "\r\n";
    writeFile(settings.file("urllist.csv"), "\xEF\xBB\xBF" + list);
    writeFile(settings.file("settings.ini"),
        "\xEF\xBB\xBF[Settings]\r\nRememberURLList=ON\r\nDelay=300\r\n");

    {
        MainWindow window(previewSetup(settings, boxes));
        window.show();
        settle(400);
        save(&window, folder, QStringLiteral("main-window-start"));

        const std::pair<const char*, const char*> actions[]
            = { { "saveToDirectoryRadio", "action-directory" },
                  { "appendToFileRadio", "action-file" }, { "showResultsRadio", "action-show" },
                  { "noActionRadio", "action-none" } };
        for (auto [radio, name] : actions) {
            clickRadio(&window, radio);
            settle(100);
            save(&window, folder, QLatin1String(name));
        }

        child<QAction>(&window, "openSslV3Action")->trigger();
        settle(100);
        save(&window, folder, QStringLiteral("openssl-v3"));
        child<QAction>(&window, "openSslV1Action")->trigger();

        for (const char* menuName : { "fileMenu", "settingsMenu", "helpMenu" }) {
            QMenu* menu = child<QMenu>(&window, menuName);
            menu->popup(window.mapToGlobal(QPoint(10, 30)));
            settle(150);
            save(menu, folder, QStringLiteral("menu-") + QLatin1String(menuName));
            menu->hide();
        }

        QTimer::singleShot(300, [&] {
            if (auto* dialog
                = qobject_cast<MultiThreadingDialog*>(QApplication::activeModalWidget())) {
                save(dialog, folder, QStringLiteral("multi-threading-dialog"));
                dialog->reject();
            }
        });
        window.openMultiThreadingDialog();

        // The run the README shows: each page's h1 appended to one file.
        clickRadio(&window, "appendToFileRadio");
        child<QLineEdit>(&window, "xpathEdit")->setText(QStringLiteral("//h1"));
        child<QComboBox>(&window, "xpathOutputCombo")->setCurrentIndex(2);
        child<QAbstractButton>(&window, "startButton")->click();
        settle(900);
        save(&window, folder, QStringLiteral("during-run"));
        QElapsedTimer waited;
        waited.start();
        while (window.isRunning() && waited.elapsed() < 20000)
            settle(50);
        settle(100);
        save(&window, folder, QStringLiteral("after-run"));
        auto* tabs = child<QTabWidget>(&window, "tabs");
        tabs->setCurrentIndex(4);
        settle(100);
        save(&window, folder, QStringLiteral("error-log"));
        tabs->setCurrentIndex(1);
        child<TextEditor>(&window, "proxyEditor")
            ->setText(QStringLiteral("192.168.1.20:3128\nsocks5://10.0.0.7:1080:user:secret\n"
                                     "https://proxy.example:8080"));
        settle(100);
        save(&window, folder, QStringLiteral("proxy-list"));
        tabs->setCurrentIndex(2);
        child<TextEditor>(&window, "cookieEditor")
            ->setText(QStringLiteral("session=4f2a9c\nlang=en\ntheme=dark; path=/"));
        settle(100);
        save(&window, folder, QStringLiteral("cookie-list"));
        tabs->setCurrentIndex(3);
        child<TextEditor>(&window, "headerEditor")
            ->setText(QStringLiteral("Accept-Language=en-GB\nAuthorization=Bearer abc.def\n"
                                     "X-Requested-With=XMLHttpRequest"));
        settle(100);
        save(&window, folder, QStringLiteral("custom-headers"));
        tabs->setCurrentIndex(0);

        window.resize(window.minimumSizeHint());
        settle(200);
        save(&window, folder, QStringLiteral("small"));
        window.resize(1260, 860);
        settle(200);
        save(&window, folder, QStringLiteral("large"));
        window.close();
    }

    writeFile(settings.file("settings.ini"),
        "\xEF\xBB\xBF[Settings]\r\nRememberURLList=ON\r\nMultiThreaded=ON\r\nMultiThreads=2\r\n");
    {
        MainWindow window(previewSetup(settings, boxes));
        window.show();
        settle(300);
        child<QAbstractButton>(&window, "startButton")->click();
        settle(700);
        save(&window, folder, QStringLiteral("parallel-run"));
        window.close();
    }
    return 0;
}
