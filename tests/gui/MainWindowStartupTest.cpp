#include "GuiTestRegistry.h"
#include "MainWindowHarness.h"

#include "gui/editors/TextEditor.h"

#include "core/settings/AgentList.h"
#include "core/settings/RememberedLists.h"
#include "support/NamedPipe.h"

#include <algorithm>

#include <QAccessible>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>

#include <sys/stat.h>

using namespace pollinet;
using namespace pollinet::test;

namespace {

// Object names of the row for a result directory; FileControls holds the matching names for a
// result file. The window shows at most one of the two rows in these tests: neither on a first
// start, and only the row of the chosen action otherwise.
const char* const DirectoryControls[]
    = { "resultDirEdit", "resultDirButton", "dirIncludeParametersCheck" };
const char* const FileControls[]
    = { "resultFileEdit", "resultFileButton", "fileIncludeParametersCheck" };

// Flattens a menu into its captions, with "-" for a separator, so that one comparison covers
// wording, order and grouping together. A submenu counts as a single entry, the text of its menu
// action; its own items are not visited and need a call of their own.
QStringList entriesOf(QMenu* menu)
{
    QStringList entries;
    for (QAction* action : menu->actions())
        entries << (action->isSeparator() ? QStringLiteral("-") : action->text());
    return entries;
}

class MainWindowStartupTest : public QObject {
    Q_OBJECT
private slots:
    void first_start_shows_the_defaults()
    {
        MainWindowHarness h;
        gui::MainWindow& window = h.open();
        QCOMPARE(window.windowTitle(), QStringLiteral("Kelpmar - Pollinet"));
        QVERIFY(h.child<QRadioButton>("getRadio")->isChecked());
        QVERIFY(h.child<QRadioButton>("noActionRadio")->isChecked());
        for (const char* name : DirectoryControls)
            QVERIFY2(h.child<QWidget>(name)->isHidden(), name);
        for (const char* name : FileControls)
            QVERIFY2(h.child<QWidget>(name)->isHidden(), name);
        QCOMPARE(h.child<QSpinBox>("connectTimeoutSpin")->value(), 10000);
        QCOMPARE(h.child<QSpinBox>("responseTimeoutSpin")->value(), 10000);
        QCOMPARE(h.child<QSpinBox>("delaySpin")->value(), 100);
        QVERIFY(h.child<QSpinBox>("responseTimeoutSpin")->isVisible());
        QVERIFY(h.child<QAction>("openSslV1Action")->isChecked());
        QVERIFY(h.child<QAction>("httpProxyAction")->isChecked());
        QVERIFY(h.child<QAction>("showErrorsAction")->isChecked());
        QVERIFY(h.child<QAction>("followRedirectsAction")->isChecked());
        QVERIFY(!h.child<QAction>("reuseConnectionsAction")->isChecked());
        for (const char* off : { "convertToUtf8Action", "multiThreadingAction",
                 "rememberUrlListAction", "rememberProxyListAction", "rememberCookieListAction",
                 "rememberCustomHeadersAction" })
            QVERIFY2(!h.child<QAction>(off)->isChecked(), off);
        QCOMPARE(h.child<QComboBox>("agentCombo")->currentText(), QLatin1String(AgentList[1]));
        QCOMPARE(h.child<QComboBox>("agentCombo")->count(), 7);
        QCOMPARE(
            h.child<QComboBox>("xpathOutputCombo")->currentText(), QStringLiteral("Tag + Value"));
        QVERIFY(h.child<QLineEdit>("xpathEdit")->text().isEmpty());
        QVERIFY(h.child<QLineEdit>("regexEdit")->text().isEmpty());
        QCOMPARE(h.child<QLineEdit>("resultDirEdit")->text(), MainWindowHarness::documentsFolder());
        QCOMPARE(h.child<QLineEdit>("resultFileEdit")->text(),
            MainWindowHarness::documentsFolder() + QStringLiteral("/output.txt"));
        QCOMPARE(window.urlList().size(), size_t(3));
        QCOMPARE(h.child<QTableView>("urlListView")->model()->rowCount(), 3);
        QCOMPARE(h.child<QPushButton>("startButton")->text(), QStringLiteral("START"));
        QVERIFY(!h.child<QPushButton>("startButton")->icon().isNull());
        // Applying the documents-folder defaults wrote them back at once.
        QCOMPARE(
            QString::fromStdString(h.stored("ResultDir")), MainWindowHarness::documentsFolder());
        QCOMPARE(QString::fromStdString(h.stored("ResultFile")),
            MainWindowHarness::documentsFolder() + QStringLiteral("/output.txt"));
    }

    void the_window_has_its_tabs_menus_and_size()
    {
        MainWindowHarness h;
        gui::MainWindow& window = h.open();
        auto* tabs = h.child<QTabWidget>("tabs");
        QStringList captions;
        for (int i = 0; i < tabs->count(); ++i) {
            captions << tabs->tabText(i);
            QVERIFY(!tabs->tabIcon(i).isNull());
        }
        QCOMPARE(captions,
            QStringList(
                { "URL List", "Proxy List", "Cookie List", "Custom Headers", "Error Log" }));
        QCOMPARE(tabs->currentIndex(), 0);
        QVERIFY(h.child<gui::TextEditor>("logEditor")->isReadOnly());
        QVERIFY(!h.child<gui::TextEditor>("proxyEditor")->isReadOnly());

        QCOMPARE(entriesOf(h.child<QMenu>("fileMenu")),
            QStringList({ "Clear", "Load...", "Save...", "-", "Continue", "-", "Exit" }));
        QCOMPARE(h.child<QAction>("continueAction")->shortcut(), QKeySequence(Qt::Key_F6));
        QCOMPARE(entriesOf(h.child<QMenu>("viewMenu")), QStringList({ "Run Report" }));
        QCOMPARE(
            h.child<QAction>("runReportAction")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_R));
        QStringList menus;
        for (QAction* menu : window.menuBar()->actions())
            menus << menu->text();
        QCOMPARE(menus, QStringList({ "&File", "&View", "&Settings", "&Help" }));
        QCOMPARE(entriesOf(h.child<QMenu>("settingsMenu")),
            QStringList({ "Multi-Threading", "OpenSSL", "Proxy Type", "-",
                "Convert Results to UTF-8 Encoding", "Follow Redirects", "Reuse Connections",
                "Show Errors", "-", "Remember URL List", "Remember Proxy List",
                "Remember Cookie List", "Remember Custom Headers", "-", "Reset to Defaults..." }));
        QCOMPARE(
            entriesOf(h.child<QMenu>("openSslMenu")), QStringList({ "OpenSSL v1", "OpenSSL v3" }));
        QCOMPARE(entriesOf(h.child<QMenu>("proxyTypeMenu")),
            QStringList({ "HTTP", "SOCKS 5", "SOCKS 4A", "SOCKS 4" }));
        QCOMPARE(entriesOf(h.child<QMenu>("helpMenu")),
            QStringList({ "Online Help", "-", "Send Feedback...", "About..." }));
        QCOMPARE(h.child<QAction>("onlineHelpAction")->shortcut(), QKeySequence(Qt::Key_F1));
        for (const char* withIcon : { "clearAction", "loadAction", "saveAction", "exitAction",
                 "onlineHelpAction", "feedbackAction", "aboutAction" })
            QVERIFY2(!h.child<QAction>(withIcon)->icon().isNull(), withIcon);

        QCOMPARE(window.width(), gui::MainWindow::ClientWidth);
        QCOMPARE(window.centralWidget()->height() + window.statusBar()->height(),
            gui::MainWindow::ClientHeight);
        QCOMPARE(h.child<QLineEdit>("regexEdit")->toolTip(), QStringLiteral("Example:\n[a-zA-Z]+"));
        QCOMPARE(h.child<QLineEdit>("xpathEdit")->toolTip(),
            QStringLiteral("Example:\n//*[@id=\"TopBox\"]/div[1]/div[@class=\"draw default\"]"));
    }

    // Checks keyboard and screen reader use in three steps: every listed control has a name,
    // ambiguous or icon-only controls have additional text, and Tab walks through the window in
    // the intended order.
    void every_control_has_a_name_and_tab_visits_them_in_order()
    {
        MainWindowHarness h;
        // Storing the ResultDir action makes the directory row appear. A hidden widget cannot take
        // focus, so without this the Tab walk below would skip the three controls of that row.
        h.storeSettings({ "Action=ResultDir" });
        h.open();
        // Buttons are named by their captions; every other control has a name of its own (the
        // status line is named by the message it shows: AccessibleNamesTest).
        const char* controls[] = { "saveToDirectoryRadio", "appendToFileRadio", "showResultsRadio",
            "noActionRadio", "resultDirEdit", "resultDirButton", "dirIncludeParametersCheck",
            "xpathEdit", "xpathOutputCombo", "xpathIncludeUrlCheck", "regexEdit",
            "caseSensitiveCheck", "regexIncludeUrlCheck", "agentCombo", "getRadio", "postRadio",
            "headRadio", "connectTimeoutSpin", "responseTimeoutSpin", "delaySpin", "startButton",
            "proxyEditor", "cookieEditor", "headerEditor", "logEditor" };
        for (const char* name : controls) {
            QWidget* control = h.child<QWidget>(name);
            // A button may be named by its caption, anything else needs an accessible name. The
            // cast gives null for controls that are not buttons, and the check on button below
            // then falls back to the accessible name alone.
            auto* button = qobject_cast<QAbstractButton*>(control);
            bool named
                = !control->accessibleName().isEmpty() || (button && !button->text().isEmpty());
            QVERIFY2(named, name);
        }
        // Controls whose captions alone would be ambiguous carry descriptions of their own; the
        // buttons that show only an icon, names.
        for (const char* ambiguous : { "xpathIncludeUrlCheck", "regexIncludeUrlCheck",
                 "dirIncludeParametersCheck", "fileIncludeParametersCheck" })
            QVERIFY2(!h.child<QWidget>(ambiguous)->accessibleDescription().isEmpty(), ambiguous);
        for (const char* iconOnly : { "resultDirButton", "resultFileButton" })
            QVERIFY2(!h.child<QWidget>(iconOnly)->accessibleName().isEmpty(), iconOnly);
        // Two names are compared in full as samples, since the loop above accepts any text that is
        // not empty.
        QCOMPARE(h.child<QLineEdit>("xpathEdit")->accessibleName(), QStringLiteral("XPath"));
        QCOMPARE(h.child<QSpinBox>("delaySpin")->accessibleName(), QStringLiteral("Delay (ms)"));
        // What assistive technology reads: a labelled button still says its own caption.
        for (const char* radio : { "getRadio", "postRadio", "headRadio", "noActionRadio" }) {
            auto* button = h.child<QAbstractButton>(radio);
            // The ampersand in a caption marks the keyboard shortcut and is not part of the name
            // that is read out, so it is taken off first. text() returns a copy, so the button
            // keeps its caption.
            QCOMPARE(QAccessible::queryAccessibleInterface(button)->text(QAccessible::Name),
                button->text().remove(QLatin1Char('&')));
        }

        // Radio buttons of one exclusive group share a single tab stop, the checked one. That is
        // why getRadio stands for its whole group here and postRadio and headRadio are left out,
        // just as the other action radios are.
        const char* order[] = { "saveToDirectoryRadio", "resultDirEdit", "resultDirButton",
            "dirIncludeParametersCheck", "xpathEdit", "xpathOutputCombo", "xpathIncludeUrlCheck",
            "regexEdit", "caseSensitiveCheck", "regexIncludeUrlCheck", "agentCombo", "getRadio",
            "connectTimeoutSpin", "responseTimeoutSpin", "delaySpin", "startButton" };
        // Makes the first entry the checked radio of its group and so the group's tab stop; the
        // walk then starts from it with the focus set by hand.
        h.child<QRadioButton>("saveToDirectoryRadio")->setChecked(true);
        h.child<QWidget>(order[0])->setFocus();
        // Starts at 1 because order[0] already has the focus: 16 names need 15 key presses. The
        // key goes to whichever widget has the focus at that moment, so one wrong step shows up at
        // once with the name of the control reached.
        for (size_t i = 1; i < std::size(order); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QWidget* focused = QApplication::focusWidget();
            while (focused && focused->objectName().isEmpty())
                focused = focused->parentWidget(); // the line edit inside a combo or spin box
            QVERIFY(focused);
            QCOMPARE(focused->objectName(), QLatin1String(order[i]));
        }
    }

    void stored_options_start_as_stored_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("expected");
        QTest::newRow("ShowErrors lower-case off stays on") << "ShowErrors=off"
                                                            << "showErrorsAction"
                                                            << "checked";
        QTest::newRow("ShowErrors OFF") << "ShowErrors=OFF"
                                        << "showErrorsAction"
                                        << "unchecked";
        QTest::newRow("FollowRedirects OFF") << "FollowRedirects=OFF"
                                             << "followRedirectsAction"
                                             << "unchecked";
        QTest::newRow("ReuseConnections ON") << "ReuseConnections=ON"
                                             << "reuseConnectionsAction"
                                             << "checked";
        QTest::newRow("ReuseConnections lower-case on stays off") << "ReuseConnections=on"
                                                                  << "reuseConnectionsAction"
                                                                  << "unchecked";
        QTest::newRow("ConvertResultsToUTF8 ON") << "ConvertResultsToUTF8=ON"
                                                 << "convertToUtf8Action"
                                                 << "checked";
        QTest::newRow("MultiThreaded ON") << "MultiThreaded=ON"
                                          << "multiThreadingAction"
                                          << "checked";
        QTest::newRow("XPathType lower-case") << "XPathType=tagvalue"
                                              << "xpathOutputCombo"
                                              << "Tag + Value";
        QTest::newRow("XPathType Value") << "XPathType=Value"
                                         << "xpathOutputCombo"
                                         << "Value";
        QTest::newRow("XPathType Tag") << "XPathType=Tag"
                                       << "xpathOutputCombo"
                                       << "Tag";
        QTest::newRow("Action unlisted") << "Action=Somewhere"
                                         << "noActionRadio"
                                         << "checked";
        QTest::newRow("Action ShowResult") << "Action=ShowResult"
                                           << "showResultsRadio"
                                           << "checked";
        QTest::newRow("OpenSSL 2") << "OpenSSL=2"
                                   << "openSslV1Action"
                                   << "checked";
        QTest::newRow("Method HEAD") << "Method=HEAD"
                                     << "headRadio"
                                     << "checked";
        QTest::newRow("ProxyType SOCKS4A") << "ProxyType=SOCKS4A"
                                           << "socks4aProxyAction"
                                           << "checked";
        QTest::newRow("Delay clamped") << "Delay=1999999999"
                                       << "delaySpin"
                                       << "999999999";
        QTest::newRow("ConnectionTimeout clamped") << "ConnectionTimeout=0"
                                                   << "connectTimeoutSpin"
                                                   << "1";
        QTest::newRow("Delay unreadable") << "Delay=soon"
                                          << "delaySpin"
                                          << "100";
        QTest::newRow("Agent typed") << "Agent=MyBot/1.0"
                                     << "agentCombo"
                                     << "MyBot/1.0";
        QTest::newRow("RegEx") << "RegEx=[0-9]+"
                               << "regexEdit"
                               << "[0-9]+";
        QTest::newRow("RegExCaseSensitive") << "RegExCaseSensitive=ON"
                                            << "caseSensitiveCheck"
                                            << "checked";
        QTest::newRow("XPathIncludeURL") << "XPathIncludeURL=ON"
                                         << "xpathIncludeUrlCheck"
                                         << "checked";
    }
    void stored_options_start_as_stored()
    {
        QFETCH(QString, stored);
        QFETCH(QString, control);
        QFETCH(QString, expected);
        MainWindowHarness h;
        h.storeSettings({ stored.toStdString() });
        h.open();
        QObject* found = h.window->findChild<QObject*>(control);
        QVERIFY(found);
        QString shown;
        if (auto* action = qobject_cast<QAction*>(found))
            shown = action->isChecked() ? "checked" : "unchecked";
        else if (auto* button = qobject_cast<QAbstractButton*>(found))
            shown = button->isChecked() ? "checked" : "unchecked";
        else if (auto* combo = qobject_cast<QComboBox*>(found))
            shown = combo->currentText();
        else if (auto* spin = qobject_cast<QSpinBox*>(found))
            shown = spin->text();
        else if (auto* edit = qobject_cast<QLineEdit*>(found))
            shown = edit->text();
        QCOMPARE(shown, expected);
    }

    // The counterpart of the hidden rows on a first start: a stored action must bring up its own
    // row with its stored values and leave the other row hidden.
    void a_stored_result_file_action_shows_only_the_file_row()
    {
        MainWindowHarness h;
        h.storeSettings({ "Action=ResultFile", "ResultFile=/srv/out/results.txt",
            "ResultFileIncludeParameters=ON" });
        h.open();
        QVERIFY(h.child<QRadioButton>("appendToFileRadio")->isChecked());
        // isVisible() is the stricter question here, as it also requires that the window and all
        // parents in between are shown.
        for (const char* name : FileControls)
            QVERIFY2(h.child<QWidget>(name)->isVisible(), name);
        for (const char* name : DirectoryControls)
            QVERIFY2(h.child<QWidget>(name)->isHidden(), name);
        QCOMPARE(
            h.child<QLineEdit>("resultFileEdit")->text(), QStringLiteral("/srv/out/results.txt"));
        QVERIFY(h.child<QCheckBox>("fileIncludeParametersCheck")->isChecked());
    }

    // The response timeout is shown only with OpenSSL v1. The test starts from v3 and switches, so
    // it covers both the start and the change while the window is open.
    void openssl_3_hides_the_response_timeout_until_v1_is_chosen()
    {
        MainWindowHarness h;
        h.storeSettings({ "OpenSSL=3" });
        h.open();
        QVERIFY(h.child<QAction>("openSslV3Action")->isChecked());
        auto* response = h.child<QSpinBox>("responseTimeoutSpin");
        auto* responseLabel = h.child<QLabel>("responseTimeoutLabel");
        QVERIFY(response->isHidden());
        QVERIFY(responseLabel->isHidden());
        // Merely opening the window must leave the stored 3 alone; only the trigger below may
        // change it.
        QCOMPARE(h.stored("OpenSSL"), std::string("3"));

        // trigger() does what a click on the menu item does. The controls must appear and the
        // setting must be written at once, without closing the window.
        h.child<QAction>("openSslV1Action")->trigger();
        QVERIFY(response->isVisible());
        QVERIFY(responseLabel->isVisible());
        QCOMPARE(h.stored("OpenSSL"), std::string("1"));
        // Between the connection and delay controls, left to right on one line.
        QTRY_VERIFY(response->geometry().top()
            == h.child<QSpinBox>("connectTimeoutSpin")->geometry().top());
        // The wait above has given the layout time to place the two new controls, so a plain check
        // is enough. Each right edge must lie left of the next left edge, which rules out overlap
        // as well as wrong order. geometry() is relative to the parent, so the comparison relies
        // on these widgets sharing one.
        QWidget* row[] = { h.child<QSpinBox>("connectTimeoutSpin"), responseLabel, response,
            h.child<QSpinBox>("delaySpin") };
        for (size_t i = 1; i < std::size(row); ++i)
            QVERIFY(row[i - 1]->geometry().right() < row[i]->geometry().left());
    }

    // Stores a URL, a proxy and a cookie list, but switches remembering on for the first two only.
    // The two URLs differ in number from the three samples, so the counts tell a loaded list from
    // the default one.
    void remembered_lists_are_loaded_into_their_tabs()
    {
        MainWindowHarness h;
        h.storeSettings({ "RememberURLList=ON", "RememberProxyList=ON", "RememberCookieList=OFF" });
        h.storeUrlList({ "http://a.example/", "http://b.example/" });
        // Writes the lists through RememberedEditorLists, using the folder of the harness and
        // lists.key inside it, so that the window finds them in the form it reads.
        RememberedEditorLists lists(h.folder.path(), ListProtection(h.folder.file("lists.key")));
        lists.save(RememberedProxyList, { "10.0.0.1:3128", "10.0.0.2:1080:user:secret" });
        // A cookie list is saved although remembering it is off. The empty cookie tab below
        // therefore shows that the option is respected, not that there was nothing to load.
        lists.save(RememberedCookieList, { "session=1" });
        gui::MainWindow& window = h.open();
        QCOMPARE(window.urlList().size(), size_t(2));
        QCOMPARE(window.urlList()[1].url(), std::string_view("http://b.example/"));
        QCOMPARE(h.child<QTableView>("urlListView")->model()->rowCount(), 2);
        // The entries are joined by single line breaks with none after the last one, and the
        // fields after the port are kept as they were.
        QCOMPARE(h.child<gui::TextEditor>("proxyEditor")->text(),
            QStringLiteral("10.0.0.1:3128\n10.0.0.2:1080:user:secret"));
        QVERIFY(h.child<gui::TextEditor>("cookieEditor")->text().isEmpty());
        QVERIFY(h.child<QAction>("rememberProxyListAction")->isChecked());
    }

    void remembered_lists_that_are_named_pipes_are_left_alone_and_start_up_goes_on()
    {
        MainWindowHarness h;
        h.storeSettings({ "RememberURLList=ON", "RememberProxyList=ON" });
        NamedPipe urlList(h.folder.file("urllist.csv"));
        NamedPipe proxyList(h.folder.file("proxylist.txt"));
        // A start-up that opened one would wait for ever for a writer: it is handed it empty.
        urlList.releaseReaders();
        proxyList.releaseReaders();
        gui::MainWindow& window = h.open();
        QVERIFY(!urlList.stopReleasingReaders());
        QVERIFY(!proxyList.stopReleasingReaders());
        QVERIFY(window.isVisible());
        QCOMPARE(h.boxes.boxes.size(), 2);
        for (const NamedPipe* pipe : { &proxyList, &urlList }) {
            const QString expected = QStringLiteral("Cannot open file \"%1\". It is a named pipe, "
                                                    "not a regular file")
                                         .arg(QString::fromStdString(pipe->path()));
            QVERIFY2(std::any_of(h.boxes.boxes.begin(), h.boxes.boxes.end(),
                         [&](const auto& box) {
                             return box.icon == gui::MessageBoxes::Icon::Error
                                 && box.text.startsWith(expected);
                         }),
                qPrintable(expected));
        }

        // Saved on a change or at close, neither is written to: each is refused and named.
        urlList.holdReadingEnd();
        proxyList.holdReadingEnd();
        auto* proxies = h.child<gui::TextEditor>("proxyEditor");
        proxies->setFocus();
        QTest::keyClicks(proxies, QStringLiteral("127.0.0.1:9"));
        QVERIFY(h.boxes.boxes.size() > 2);
        QVERIFY2(h.boxes.boxes.last().text.contains(QStringLiteral("It is a named pipe")),
            qPrintable(h.boxes.boxes.last().text));
        window.close();
        QVERIFY(!window.isVisible());
        QVERIFY2(
            h.boxes.boxes.last().text.startsWith(QStringLiteral(
                "Failed to save the URL list!\r\rCannot create file \"%1\". It is a named pipe")
                                                     .arg(QString::fromStdString(urlList.path()))),
            qPrintable(h.boxes.boxes.last().text));
        QCOMPARE(urlList.written(), std::string());
        QCOMPARE(proxyList.written(), std::string());
        for (const NamedPipe* pipe : { &proxyList, &urlList }) {
            struct stat st { };
            QVERIFY(::stat(pipe->path().c_str(), &st) == 0 && S_ISFIFO(st.st_mode));
        }
    }

    // Remembering is on but no list was ever saved, as after switching the option on by hand. The
    // missing list counts as absent rather than empty, so the samples appear.
    void remembering_a_missing_url_list_starts_with_the_samples()
    {
        MainWindowHarness h;
        h.storeSettings({ "RememberURLList=ON" });
        gui::MainWindow& window = h.open();
        QCOMPARE(window.urlList().size(), size_t(3));
    }

    void resizing_leaves_no_agent_text_selected()
    {
        MainWindowHarness h;
        gui::MainWindow& window = h.open();
        QLineEdit* agent = h.child<QComboBox>("agentCombo")->lineEdit();
        // The text is selected first, and the selection confirmed, because otherwise the final
        // check would pass even if resizing did nothing to it.
        agent->selectAll();
        QVERIFY(agent->hasSelectedText());
        window.resize(window.width() + 40, window.height() + 20);
        // Waits instead of checking once, since the selection may be cleared only when later
        // events are handled.
        QTRY_VERIFY(!agent->hasSelectedText());
    }
};

// The variable exists for its initializer: registering happens during static initialization,
// before main() runs, under the name given here.
const bool registered = registerGuiTest<MainWindowStartupTest>("MainWindowStartup");

} // namespace

#include "MainWindowStartupTest.moc"
