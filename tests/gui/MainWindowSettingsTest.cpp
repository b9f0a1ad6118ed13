#include "GuiTestRegistry.h"
#include "MainWindowHarness.h"
#include "WidgetActions.h"

#include "gui/dialogs/AboutBox.h"
#include "gui/dialogs/FeedbackDialog.h"

#include "core/settings/RememberedLists.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTimer>
#include <QToolButton>

#include <filesystem>
#include <functional>

using namespace pollinet;
using namespace pollinet::test;

namespace {

// A missing path gives false, and a directory counts as existing. This overload throws if the path
// cannot be examined at all, for example for lack of permission.
bool exists(const std::string& path)
{
    return std::filesystem::exists(path);
}

class MainWindowSettingsTest : public QObject {
    Q_OBJECT
private slots:
    void each_change_stores_its_key_at_once()
    {
        MainWindowHarness h;
        h.open();
        struct Change {
            const char* what;
            std::function<void()> make;
            const char* key;
            const char* stored;
        };
        const Change changes[] = {
            { "typing an XPath", [&] { QTest::keyClicks(h.child<QLineEdit>("xpathEdit"), "//h1"); },
                "XPath", "//h1" },
            { "typing a RegEx",
                [&] { QTest::keyClicks(h.child<QLineEdit>("regexEdit"), "[a-z]+"); }, "RegEx",
                "[a-z]+" },
            { "Case-Sensitive",
                [&] { clickIndicator(h.child<QAbstractButton>("caseSensitiveCheck")); },
                "RegExCaseSensitive", "ON" },
            { "RegEx Include URL",
                [&] { clickIndicator(h.child<QAbstractButton>("regexIncludeUrlCheck")); },
                "RegExIncludeURL", "ON" },
            { "XPath Include URL",
                [&] { clickIndicator(h.child<QAbstractButton>("xpathIncludeUrlCheck")); },
                "XPathIncludeURL", "ON" },
            { "XPath output Value",
                [&] {
                    auto* combo = h.child<QComboBox>("xpathOutputCombo");
                    combo->setFocus();
                    QTest::keyClick(combo, Qt::Key_Down);
                    QTest::keyClick(combo, Qt::Key_Down);
                },
                "XPathType", "Value" },
            { "XPath output Tag",
                [&] { QTest::keyClick(h.child<QComboBox>("xpathOutputCombo"), Qt::Key_Up); },
                "XPathType", "Tag" },
            { "POST", [&] { clickIndicator(h.child<QAbstractButton>("postRadio")); }, "Method",
                "POST" },
            { "HEAD", [&] { clickIndicator(h.child<QAbstractButton>("headRadio")); }, "Method",
                "HEAD" },
            { "delay typed", [&] { retype(h.child<QSpinBox>("delaySpin"), "250"); }, "Delay",
                "250" },
            { "connection time-out typed",
                [&] { retype(h.child<QSpinBox>("connectTimeoutSpin"), "5000"); },
                "ConnectionTimeout", "5000" },
            { "response time-out stepped",
                [&] { QTest::keyClick(h.child<QSpinBox>("responseTimeoutSpin"), Qt::Key_Up); },
                "ResponseTimeout", "10001" },
            { "agent typed", [&] { retype(h.child<QComboBox>("agentCombo"), "Bot/2"); }, "Agent",
                "Bot/2" },
            { "Save Results to Directory",
                [&] { clickIndicator(h.child<QAbstractButton>("saveToDirectoryRadio")); }, "Action",
                "ResultDir" },
            { "result folder typed",
                [&] { retype(h.child<QLineEdit>("resultDirEdit"), "/srv/results"); }, "ResultDir",
                "/srv/results" },
            { "folder Include Parameters",
                [&] { clickIndicator(h.child<QAbstractButton>("dirIncludeParametersCheck")); },
                "ResultDirIncludeParameters", "ON" },
            { "Append Results to File",
                [&] { clickIndicator(h.child<QAbstractButton>("appendToFileRadio")); }, "Action",
                "ResultFile" },
            { "file Include Parameters",
                [&] { clickIndicator(h.child<QAbstractButton>("fileIncludeParametersCheck")); },
                "ResultFileIncludeParameters", "ON" },
            { "Show Results", [&] { clickIndicator(h.child<QAbstractButton>("showResultsRadio")); },
                "Action", "ShowResult" },
            { "None", [&] { clickIndicator(h.child<QAbstractButton>("noActionRadio")); }, "Action",
                "None" },
            { "Show Errors off", [&] { h.child<QAction>("showErrorsAction")->trigger(); },
                "ShowErrors", "OFF" },
            { "Follow Redirects off", [&] { h.child<QAction>("followRedirectsAction")->trigger(); },
                "FollowRedirects", "OFF" },
            { "Convert Results on", [&] { h.child<QAction>("convertToUtf8Action")->trigger(); },
                "ConvertResultsToUTF8", "ON" },
            { "Reuse Connections on",
                [&] { h.child<QAction>("reuseConnectionsAction")->trigger(); }, "ReuseConnections",
                "ON" },
            { "SOCKS 4", [&] { h.child<QAction>("socks4ProxyAction")->trigger(); }, "ProxyType",
                "SOCKS4" },
            { "OpenSSL v3", [&] { h.child<QAction>("openSslV3Action")->trigger(); }, "OpenSSL",
                "3" },
            { "Remember Cookie List",
                [&] { h.child<QAction>("rememberCookieListAction")->trigger(); },
                "RememberCookieList", "ON" },
            { "Remember Cookie List off",
                [&] { h.child<QAction>("rememberCookieListAction")->trigger(); },
                "RememberCookieList", "OFF" },
        };
        for (const Change& change : changes) {
            change.make();
            QVERIFY2(h.stored(change.key) == change.stored,
                qPrintable(QStringLiteral("%1: %2 holds %3")
                               .arg(QLatin1String(change.what), QLatin1String(change.key),
                                   QString::fromStdString(h.stored(change.key)))));
        }
        QVERIFY(h.child<QSpinBox>("responseTimeoutSpin")->isHidden());
        QVERIFY(h.boxes.boxes.isEmpty());
    }

    void a_failed_save_shows_the_error_box_and_keeps_the_value()
    {
        MainWindowHarness h;
        h.open();
        // A folder where the file should be: no account, root included, can write the file.
        std::filesystem::remove(h.settingsFile());
        // The file has to go first, since create_directory fails when something other than a
        // directory already has the name.
        std::filesystem::create_directory(h.settingsFile());
        auto* delay = h.child<QSpinBox>("delaySpin");
        retype(delay, "7");
        // Checked first because last() must not be called on an empty list. The number of boxes is
        // left open, as retyping may cause more than one save.
        QVERIFY(!h.boxes.boxes.isEmpty());
        // This refers to an entry of the recorded list, so it is read in full before the next
        // click, which could add a box.
        const RecordingMessageBoxes::Box& box = h.boxes.boxes.last();
        QCOMPARE(box.icon, gui::MessageBoxes::Icon::Error);
        QCOMPARE(box.caption, QStringLiteral("Pollinet"));
        QVERIFY2(box.text.startsWith(QStringLiteral("Cannot create file")), qPrintable(box.text));
        QVERIFY(box.text.endsWith(QLatin1Char('.')));
        // The failed save must neither roll the spin box back nor close the window.
        QCOMPARE(delay->value(), 7);
        QVERIFY(h.window->isVisible());

        // The document kept the value: the next save that succeeds writes it too.
        std::filesystem::remove(h.settingsFile());
        // The directory removed above was empty, which std::filesystem::remove requires. Only the
        // method changes here, so finding Delay=7 afterwards shows that the value outlived the
        // failed save.
        clickIndicator(h.child<QAbstractButton>("postRadio"));
        QCOMPARE(h.stored("Method"), std::string("POST"));
        QCOMPARE(h.stored("Delay"), std::string("7"));
    }

    void remember_switched_on_saves_the_list_at_once()
    {
        MainWindowHarness h;
        h.open();
        std::string urlList = h.folder.file("urllist.csv");
        // Shows that opening the window did not create the file, so its presence later comes from
        // the action.
        QVERIFY(!exists(urlList));
        h.child<QAction>("rememberUrlListAction")->trigger();
        QCOMPARE(h.stored("RememberURLList"), std::string("ON"));
        QVERIFY(readFile(urlList).find("http") != std::string::npos);

        h.child<QWidget>("proxyEditor")->setFocus();
        QTest::keyClicks(h.child<QWidget>("proxyEditor"), "10.0.0.9:8080");
        h.child<QAction>("rememberProxyListAction")->trigger();
        // Reads the list from disk through a separate object using the same folder and its
        // lists.key, so the result does not depend on what the window holds in memory.
        RememberedEditorLists lists(h.folder.path(), ListProtection(h.folder.file("lists.key")));
        QCOMPARE(
            lists.load(RememberedProxyList).value(), std::vector<std::string> { "10.0.0.9:8080" });
        // Octal 0600 is read and write for the owner (4 + 2) and nothing for group or others.
        QCOMPARE(permissionsOf(h.folder.file("proxylist.txt")), mode_t(0600));
    }

    void closing_saves_the_remembered_url_list()
    {
        MainWindowHarness h;
        h.storeSettings({ "RememberURLList=ON" });
        h.storeUrlList({ "http://a.example/" });
        gui::MainWindow& window = h.open();
        // The window has loaded the list by now. With the file gone, finding the address again
        // after exit proves that closing wrote it.
        std::filesystem::remove(h.folder.file("urllist.csv"));
        // Created after open(), so status texts sent during start-up are not counted and exactly
        // one is expected.
        QSignalSpy status(&window, &gui::MainWindow::statusTextChanged);
        h.child<QAction>("exitAction")->trigger();
        QVERIFY(!window.isVisible());
        QCOMPARE(status.size(), 1);
        QCOMPARE(status.first().first().toString(), QStringLiteral("Saving URL List..."));
        QVERIFY(
            readFile(h.folder.file("urllist.csv")).find("http://a.example/") != std::string::npos);
        QVERIFY(h.boxes.boxes.isEmpty());
    }

    void a_failed_close_save_is_reported_and_the_window_closes()
    {
        MainWindowHarness h;
        h.storeSettings({ "RememberURLList=ON" });
        gui::MainWindow& window = h.open();
        // A directory blocks the file name only once the window is open, so the save on closing is
        // what fails. The close must still go through, with a single error box.
        std::filesystem::create_directory(h.folder.file("urllist.csv"));
        window.close();
        QVERIFY(!window.isVisible());
        QCOMPARE(h.boxes.boxes.size(), 1);
        QCOMPARE(h.boxes.boxes[0].caption, QStringLiteral("ERROR"));
        QCOMPARE(h.boxes.boxes[0].icon, gui::MessageBoxes::Icon::Error);
        QVERIFY2(
            h.boxes.boxes[0].text.startsWith(QStringLiteral("Failed to save the URL list!\r\r")),
            qPrintable(h.boxes.boxes[0].text));
        // The fixed opening is 28 characters plus two carriage returns, 30 in all, so a longer
        // text means that a reason follows it.
        QVERIFY(h.boxes.boxes[0].text.size() > 30);
    }

    // Counterpart to the closing tests above: with no RememberURLList stored, closing must leave
    // no list file.
    void closing_without_remembering_saves_nothing()
    {
        MainWindowHarness h;
        gui::MainWindow& window = h.open();
        window.close();
        QVERIFY(!exists(h.folder.file("urllist.csv")));
    }

    void reset_to_defaults_asks_deletes_the_files_and_restarts()
    {
        MainWindowHarness h;
        h.storeSettings({ "Delay=5" });
        h.open();
        // proxylist.txt is not planted, although it is among the names checked after the reset, so
        // the reset has to cope with a list file that is absent.
        for (const char* name : { "cookielist.txt", "customheaders.txt", "urllist.csv" })
            writeFile(h.folder.file(name), "x");
        // The first pass answers No and must leave the files and the restart count alone. The same
        // action is then repeated with Yes, so the order of the two passes matters.
        h.boxes.answerYes = false;
        h.child<QAction>("resetAction")->trigger();
        QCOMPARE(h.boxes.questions.size(), 1);
        QCOMPARE(h.boxes.questions[0].caption, QStringLiteral("Confirmation"));
        QCOMPARE(h.boxes.questions[0].text, QStringLiteral("Restart Application?"));
        QCOMPARE(h.restarts, 0);
        QVERIFY(exists(h.settingsFile()));
        QVERIFY(exists(h.folder.file("urllist.csv")));

        h.boxes.answerYes = true;
        h.child<QAction>("resetAction")->trigger();
        QCOMPARE(h.restarts, 1);
        for (const char* name : { "settings.ini", "cookielist.txt", "proxylist.txt",
                 "customheaders.txt", "urllist.csv" })
            QVERIFY2(!exists(h.folder.file(name)), name);
        // Questions are recorded apart from boxes, so this stays empty despite the two
        // confirmations and shows that no deletion reported an error.
        QVERIFY(h.boxes.boxes.isEmpty());
    }

    // Qt Test calls this to fill the table for the slot of the same name without _data. The rows
    // show the product name in lower case with hyphens for spaces, so "Poll Net Pro" becomes
    // "poll-net-pro", added to the site with a closing slash.
    void online_help_opens_the_product_page_data()
    {
        QTest::addColumn<QString>("product");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("opened");
        QTest::newRow("default site") << "Pollinet"
                                      << ""
                                      << "https://www.pollinet.example/help/pollinet/";
        QTest::newRow("spaces and capitals") << "Poll Net Pro"
                                             << ""
                                             << "https://www.pollinet.example/help/poll-net-pro/";
        QTest::newRow("configured site") << "Pollinet"
                                         << "HelpSite=https://docs.example.org/help/"
                                         << "https://docs.example.org/help/pollinet/";
    }
    void online_help_opens_the_product_page()
    {
        QFETCH(QString, product);
        QFETCH(QString, stored);
        QFETCH(QString, opened);
        MainWindowHarness h;
        h.identity.product = product;
        // An empty column stores nothing, which leaves the default site in use.
        if (!stored.isEmpty())
            h.storeSettings({ stored.toStdString() });
        gui::MainWindow& window = h.open();
        QTest::keyClick(&window, Qt::Key_F1);
        // Comparing the whole list also catches a second link opened by the same key press.
        QCOMPARE(h.openedUrls, QList<QUrl>({ QUrl(opened) }));
    }

    void folder_and_file_buttons_pick_explore_and_open()
    {
        MainWindowHarness h;
        h.storeSettings({ "Action=ResultDir" });
        h.open();
        auto* folderButton = h.child<QToolButton>("resultDirButton");
        // In this mode the button has a main part and a separate menu arrow. The clicks at (4, 4)
        // land near the top left corner, on the main part, so they run the picker instead of
        // opening the menu.
        QCOMPARE(folderButton->popupMode(), QToolButton::MenuButtonPopup);
        h.folderAnswer = QString::fromStdString(h.folder.path());
        QTest::mouseClick(folderButton, Qt::LeftButton, {}, QPoint(4, 4));
        QCOMPARE(h.child<QLineEdit>("resultDirEdit")->text(), *h.folderAnswer);
        QCOMPARE(h.stored("ResultDir"), h.folder.path());
        // An empty answer stands for a cancelled picker, after which the field must keep the
        // folder chosen before.
        h.folderAnswer.reset();
        menuEntry(folderButton, QStringLiteral("Browse..."))->trigger();
        QCOMPARE(
            h.child<QLineEdit>("resultDirEdit")->text(), QString::fromStdString(h.folder.path()));
        menuEntry(folderButton, QStringLiteral("Explore"))->trigger();
        QCOMPARE(h.openedUrls.last(), QUrl::fromLocalFile(QString::fromStdString(h.folder.path())));

        // Selects the file action before its button is used, as the stored Action=ResultDir did
        // for the folder button.
        clickIndicator(h.child<QAbstractButton>("appendToFileRadio"));
        auto* fileButton = h.child<QToolButton>("resultFileButton");
        QString chosen = QString::fromStdString(h.folder.file("found.txt"));
        h.fileAnswer = chosen;
        QTest::mouseClick(fileButton, Qt::LeftButton, {}, QPoint(4, 4));
        QCOMPARE(h.saveFilters, QStringList({ "TXT File (*.txt)|txt" }));
        QCOMPARE(h.child<QLineEdit>("resultFileEdit")->text(), chosen);
        QCOMPARE(QString::fromStdString(h.stored("ResultFile")), chosen);

        // Taken after the folder's Explore, so the next check can tell that Open on a missing file
        // beeps and opens nothing.
        const int opened = static_cast<int>(h.openedUrls.size());
        menuEntry(fileButton, QStringLiteral("Open"))->trigger(); // no such file yet
        QCOMPARE(h.boxes.beeps, 1);
        QCOMPARE(h.openedUrls.size(), opened);
        writeFile(h.folder.file("found.txt"), "results\r\n");
        menuEntry(fileButton, QStringLiteral("Open"))->trigger();
        QCOMPARE(h.openedUrls.last(), QUrl::fromLocalFile(chosen));
        // For a file, Explore opens the folder that contains it, not the file itself.
        menuEntry(fileButton, QStringLiteral("Explore"))->trigger();
        QCOMPARE(h.openedUrls.last(), QUrl::fromLocalFile(QString::fromStdString(h.folder.path())));
        QCOMPARE(h.boxes.beeps, 1);
    }

    void the_maker_dialogs_open_from_the_help_menu()
    {
        MainWindowHarness h;
        h.storeSettings({ "FeedbackHost=feedback.test.example" });
        h.open();
        bool seen = false;
        QString caption;
        // Set up before the action is triggered, so the handler is ready when the dialog appears.
        // The caption is copied out because the dialog is closed before it is compared.
        whenOpen<gui::AboutBox>(
            [&](gui::AboutBox* about) {
                caption = about->windowTitle();
                about->reject();
            },
            &seen);
        h.child<QAction>("aboutAction")->trigger();
        QVERIFY(seen);
        QCOMPARE(caption, QStringLiteral("About Pollinet"));

        // Cleared so that the second check cannot pass on the first dialog's result.
        seen = false;
        whenOpen<gui::FeedbackDialog>(
            [](gui::FeedbackDialog* feedback) { feedback->reject(); }, &seen);
        h.child<QAction>("feedbackAction")->trigger();
        QVERIFY(seen);
    }
};

// Initialising this constant performs the registration at program start, so no other code has to
// name the class.
const bool registered = registerGuiTest<MainWindowSettingsTest>("MainWindowSettings");

} // namespace

#include "MainWindowSettingsTest.moc"
