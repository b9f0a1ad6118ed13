/*
 * Checks that what the main window shows, what it stores and what a run uses stay the same thing.
 * Settings are written through the harness before open(), because the window reads them when it
 * starts; the tests then work the controls and compare the checked names with the stored words.
 * Two tests start real runs against a local HTTP server, and another compares the window's start
 * options with those built from the settings file alone. The last ones look at what a restart and
 * very long values do to the stored data.
 */
#include "GuiTestRegistry.h"
#include "MainWindowHarness.h"
#include "WidgetActions.h"

#include "gui/dialogs/MultiThreadingDialog.h"
#include "gui/editors/TextEditor.h"

#include "core/runsettings/RunSettings.h"
#include "support/FixtureHttpServer.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

#include <functional>

using namespace pollinet;
using namespace pollinet::test;

namespace {

// An upper limit for one run against the local server. The waiting macro returns as soon as the
// run has ended, so a high value costs time only when a test fails.
constexpr int RunTimeoutMs = 20000;

// The options that tell the front ends apart if they differ, as one readable text.
QString described(const RunOptions& o)
{
    // Putting the options into one text lets QCOMPARE print both sides in full, so the option that
    // differs can be read off the failure message.
    const RequestOptions& r = o.request;
    const ReductionOptions& x = o.reduction;
    // Each arg() call fills the lowest marker still left, so the calls must stay in the order of
    // %1 to %17. A new option needs both a marker and a call at the matching place.
    return QStringLiteral("method %1, agent \"%2\", connect %3, response %4, back end %5, limit %6 "
                          "MB, delay %7, parallel %8, classic %9, threads %10, xpath \"%11\" %12 "
                          "url %13, regex \"%14\" case %15 url %16, proxy type %17")
        .arg(static_cast<int>(o.method))
        .arg(QString::fromStdString(r.userAgent))
        .arg(r.connectTimeout.count())
        .arg(r.responseTimeout.count())
        .arg(static_cast<int>(r.backEnd))
        .arg(r.maxResponseMegabytes)
        .arg(o.delayMs)
        .arg(o.multiThreaded)
        .arg(o.classicEngine)
        .arg(o.threadCount)
        .arg(QString::fromStdString(x.xpathExpression))
        .arg(static_cast<int>(x.xpathOutput))
        .arg(x.xpathIncludeUrl)
        .arg(QString::fromStdString(x.globalRegex))
        .arg(x.regexCaseSensitive)
        .arg(x.regexIncludeUrl)
        .arg(static_cast<int>(o.defaultProxyType));
}

std::vector<std::string> stdLines(const QStringList& lines)
{
    // The data rows hold a QStringList, which Qt can carry in a test column, while the harness
    // takes standard strings.
    std::vector<std::string> converted;
    for (const QString& line : lines)
        converted.push_back(line.toStdString());
    return converted;
}

// The names of the row's buttons (or menu items) that are checked.
template <class Control = QAbstractButton>
QStringList checkedOf(const MainWindowHarness& h, const QStringList& row)
{
    // The result keeps the order of the row. Comparing it with a list of one name therefore proves
    // two things at once: that this control is checked and that no other is. The control type is a
    // parameter because menu items are actions and not buttons, though both have isChecked().
    QStringList checked;
    for (const QString& name : row)
        if (h.child<Control>(qPrintable(name))->isChecked())
            checked << name;
    return checked;
}

// The order matters: the word lists in the tests are matched by position, so headRadio at index 2
// belongs to "HEAD". The sending test also builds the method name from these names by cutting off
// "Radio".
const QStringList MethodRow { "getRadio", "postRadio", "headRadio" };
// The same order as the stored words ResultDir, ResultFile, ShowResult and None.
const QStringList ActionRow { "saveToDirectoryRadio", "appendToFileRadio", "showResultsRadio",
    "noActionRadio" };
// Matched by position with the words "1" and "3".
const QStringList BackEndItems { "openSslV1Action", "openSslV3Action" };
// Matched by position with HTTP, SOCKS5, SOCKS4A and SOCKS4.
const QStringList ProxyTypeItems { "httpProxyAction", "socks5ProxyAction", "socks4aProxyAction",
    "socks4ProxyAction" };

class MainWindowBindingTest : public QObject {
    Q_OBJECT
private slots:
    void each_radio_row_is_one_choice_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QStringList>("row");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QStringList>("words"); // the stored word of each button, in row order
        QTest::addColumn<QString>("startsChecked");
        QTest::newRow("Method stored HEAD") << "Method=HEAD" << MethodRow << "Method"
                                            << QStringList { "GET", "POST", "HEAD" } << "headRadio";
        QTest::newRow("Method stored POST") << "Method=POST" << MethodRow << "Method"
                                            << QStringList { "GET", "POST", "HEAD" } << "postRadio";
        // An empty stored text means that no setting is written, so the window has to choose the
        // button by its own default.
        QTest::newRow("Method default")
            << "" << MethodRow << "Method" << QStringList { "GET", "POST", "HEAD" } << "getRadio";
        QTest::newRow("Action stored ShowResult")
            << "Action=ShowResult" << ActionRow << "Action"
            << QStringList { "ResultDir", "ResultFile", "ShowResult", "None" }
            << "showResultsRadio";
        QTest::newRow("Action default")
            << "" << ActionRow << "Action"
            << QStringList { "ResultDir", "ResultFile", "ShowResult", "None" } << "noActionRadio";
    }
    void each_radio_row_is_one_choice()
    {
        QFETCH(QString, stored);
        QFETCH(QStringList, row);
        QFETCH(QString, key);
        QFETCH(QStringList, words);
        QFETCH(QString, startsChecked);
        MainWindowHarness h;
        // Skipped for the default rows, so that the window really starts without the setting and
        // not with an empty line.
        if (!stored.isEmpty())
            h.storeSettings({ stored.toStdString() });
        h.open();
        // Both rows are counted before the first click, so neither may start with no button or
        // with two buttons checked.
        QCOMPARE(checkedOf(h, MethodRow).size(), 1);
        QCOMPARE(checkedOf(h, ActionRow).size(), 1);
        QCOMPARE(checkedOf(h, row), QStringList { startsChecked });
        // Every button in turn, each clicked twice: a click on the checked one keeps it.
        for (int i : { 1, 1, 2, 0, 0, 2, 1 }) {
            // The indexes run from 0 to 2, so for rows of three and four buttons the remainder
            // leaves them as they are. It keeps the access within bounds if a row gets shorter.
            const int at = i % static_cast<int>(row.size());
            clickIndicator(h.child<QAbstractButton>(qPrintable(row[at])));
            QCOMPARE(checkedOf(h, row), QStringList { row[at] });
            // Read right after the click: the choice is stored at once and not only when the
            // window closes.
            QCOMPARE(QString::fromStdString(h.stored(qPrintable(key))), words[at]);
            // The other row is untouched.
            QCOMPARE(checkedOf(h, row == MethodRow ? ActionRow : MethodRow).size(), 1);
        }
        // Changing a choice must not bring up a message.
        QVERIFY(h.boxes.boxes.isEmpty());
    }

    void each_menu_choice_is_one_choice()
    {
        MainWindowHarness h;
        // Neither value is the first item of its menu, so a window that simply checked the first
        // item would fail the two comparisons below.
        h.storeSettings({ "OpenSSL=3", "ProxyType=SOCKS4A" });
        h.open();
        QCOMPARE(checkedOf<QAction>(h, BackEndItems), QStringList { "openSslV3Action" });
        QCOMPARE(checkedOf<QAction>(h, ProxyTypeItems), QStringList { "socks4aProxyAction" });
        // The rows are held as pointers, so the loop can tell them apart by address when it picks
        // the matching word list.
        const std::pair<const QStringList*, const char*> rows[]
            = { { &BackEndItems, "OpenSSL" }, { &ProxyTypeItems, "ProxyType" } };
        const QStringList backEndWords { "1", "3" };
        const QStringList proxyWords { "HTTP", "SOCKS5", "SOCKS4A", "SOCKS4" };
        for (auto [row, key] : rows) {
            const QStringList& words = row == &BackEndItems ? backEndWords : proxyWords;
            // Each of the first two items is triggered twice in a row, because a second trigger
            // must not uncheck the item. For the back end the stored words must run 1, 1, 3, 3, 1.
            for (int i : { 0, 0, 1, 1, 0 }) {
                h.child<QAction>(qPrintable((*row)[i]))->trigger();
                QCOMPARE(checkedOf<QAction>(h, *row), QStringList { (*row)[i] });
                QCOMPARE(QString::fromStdString(h.stored(key)), words[i]);
            }
        }
    }

    void the_thread_count_choice_is_one_choice()
    {
        MainWindowHarness h;
        // A stored number is what makes the dialog open with the custom choice.
        h.storeSettings({ "MultiThreads=12" });
        h.open();
        bool seen = false;
        whenOpen<gui::MultiThreadingDialog>(
            [&](gui::MultiThreadingDialog* dialog) {
                auto* automatic = dialog->findChild<QRadioButton*>("automaticRadio");
                auto* custom = dialog->findChild<QRadioButton*>("customRadio");
                // Reports both buttons at once, with an empty text for one that is not checked, so
                // two checked buttons or none would show as a difference.
                auto both = [&] {
                    return QStringList { automatic->isChecked() ? "automatic" : "",
                        custom->isChecked() ? "custom" : "" };
                };
                QCOMPARE(both(), QStringList({ "", "custom" }));
                // Begins with the button that is already checked and clicks the automatic one
                // twice, so a click on the current choice is covered for both. It ends on custom,
                // which the stored count below depends on.
                for (QRadioButton* radio : { custom, automatic, automatic, custom }) {
                    clickIndicator(radio);
                    QCOMPARE(both(),
                        radio == custom ? QStringList({ "", "custom" })
                                        : QStringList({ "automatic", "" }));
                }
                // Closes the modal dialog, which lets the trigger() call below return.
                dialog->findChild<QPushButton*>("enableButton")->click();
            },
            &seen);
        h.child<QAction>("multiThreadingAction")->trigger();
        QVERIFY(seen);
        // The number survived the detour over the automatic choice: it is still 12.
        QCOMPARE(h.stored("MultiThreads"), std::string("12"));
        QCOMPARE(h.stored("MultiThreaded"), std::string("ON"));
    }

    void the_method_on_the_wire_is_the_one_shown()
    {
        // Created before the harness and therefore destroyed after it, so the server outlives the
        // window that sends requests to it.
        FixtureHttpServer server;
        server.route("/", [](auto&) { return FixtureResponse::withText("ok"); });
        MainWindowHarness h;
        h.storeUrlList({ server.url("/") });
        h.storeSettings({ "RememberURLList=ON", "Delay=0", "Method=HEAD", "ShowErrors=OFF" });
        gui::MainWindow& window = h.open();
        auto* start = h.child<QPushButton>("startButton");
        // The empty first entry clicks nothing and so tests the stored HEAD as loaded. The next
        // ones send POST twice, the second time after a click on the button already checked, and
        // then GET and HEAD.
        for (const char* radio : { "", "postRadio", "postRadio", "getRadio", "headRadio" }) {
            if (*radio)
                clickIndicator(h.child<QAbstractButton>(radio));
            const QStringList shown = checkedOf(h, MethodRow);
            // Guards the call to first() below, which needs a list that is not empty.
            QCOMPARE(shown.size(), 1);
            QTest::mouseClick(start, Qt::LeftButton);
            // The click only starts the run. Waiting until it has ended makes sure that the last
            // request on the server belongs to this round.
            QTRY_VERIFY_WITH_TIMEOUT(!window.isRunning(), RunTimeoutMs);
            const QString sent = QString::fromStdString(server.lastRequest().method);
            QCOMPARE(sent, shown.first().chopped(5).toUpper()); // "postRadio" -> "POST"
        }
    }

    void both_front_ends_run_with_the_same_options_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("a first start") << QStringList {};
        // Sets each option to a value of its own, so that an option that one side fails to read
        // shows up as a difference.
        QTest::newRow("every run option") << QStringList { "Method=POST", "Agent=Probe/2.0",
            "ConnectionTimeout=2500", "ResponseTimeout=7000", "OpenSSL=3", "MaxResponseMB=1",
            "Delay=40", "MultiThreaded=ON", "MultiThreads=16", "ClassicMultiThreads=ON",
            "XPath=//h1", "XPathType=Value", "XPathIncludeURL=ON", "RegEx=[0-9]+",
            "RegExCaseSensitive=ON", "RegExIncludeURL=ON", "ProxyType=SOCKS5" };
        // Numbers that are negative, zero or very large, words in the wrong case and words that
        // are not in the list. The row does not say what they should become, only that both sides
        // must treat them alike.
        QTest::newRow("values out of range and unlisted words")
            << QStringList { "ConnectionTimeout=0", "ResponseTimeout=-3", "Delay=1999999999",
                   "Method=PUT", "OpenSSL=2", "XPathType=tagvalue", "ProxyType=socks5",
                   "MaxResponseMB=-1", "Agent=" };
        // A zero limit and a number with a plus sign, two forms that two separate readers could
        // easily take differently.
        QTest::newRow("no limit") << QStringList { "MaxResponseMB=0", "Delay=+7" };
    }
    void both_front_ends_run_with_the_same_options()
    {
        QFETCH(QStringList, lines);
        MainWindowHarness h;
        h.storeSettings(stdLines(lines));
        // What the runner reads: the file as it was before the window started.
        const RunOptions runner = runOptionsFrom(SettingsStore::loadCopy(h.settingsFile()));
        gui::MainWindow& window = h.open();
        // The two sides are compared with each other and not with fixed values. A default changed
        // for both still passes, while one changed for a single side fails.
        QCOMPARE(described(window.startOptions()), described(runner));
        // Unusable values in the file are handled without a message at start.
        QVERIFY(h.boxes.boxes.isEmpty());
    }

    void the_response_limit_holds_in_the_window()
    {
        FixtureHttpServer server;
        // 3 << 20 is 3,145,728 bytes, well over the limit of 1 MB set below, so the answer cannot
        // fit whichever way a megabyte is counted.
        server.route(
            "/big", [](auto&) { return FixtureResponse::withText(std::string(3 << 20, 'x')); });
        MainWindowHarness h;
        h.storeSettings({ "RememberURLList=ON", "Delay=0", "ShowErrors=OFF", "MaxResponseMB=1" });
        h.storeUrlList({ server.url("/big") });
        gui::MainWindow& window = h.open();
        QTest::mouseClick(h.child<QPushButton>("startButton"), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!window.isRunning(), RunTimeoutMs);
        // Going over the limit makes the item fail; it is not stored as a shortened success.
        QCOMPARE(window.urlList().status(0), ItemStatus::Failed);
        const QString log = h.child<gui::TextEditor>("logEditor")->text();
        // The log has to name the limit, so the user can see why the item failed. The whole log is
        // printed if it does not.
        QVERIFY2(log.contains(QStringLiteral("1 MB")), qPrintable(log));
    }

    void a_second_start_leaves_the_settings_file_as_it_was_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("none") << QStringList {};
        QTest::newRow("choices and numbers")
            << QStringList { "Method=HEAD", "Action=ResultFile", "OpenSSL=3", "ProxyType=SOCKS4",
                   "Delay=+42", "ConnectionTimeout=0", "XPathType=Tag", "Agent=" };
        QTest::newRow("unlisted words") << QStringList { "Method=put", "Action=Somewhere" };
    }
    void a_second_start_leaves_the_settings_file_as_it_was()
    {
        QFETCH(QStringList, lines);
        MainWindowHarness h;
        h.storeSettings(stdLines(lines));
        h.open();
        // Destroys the window before the file is read, so that anything written while it closes is
        // included. The harness can then open a second window on the same file.
        h.window.reset();
        // The state after the first session is the measure, not the lines written above, because a
        // first start may add or rewrite settings. The second start has to leave the file as it
        // is, byte for byte.
        const std::string afterFirst = readFile(h.settingsFile());
        h.open();
        h.window.reset();
        QCOMPARE(readFile(h.settingsFile()), afterFirst);
    }

    void no_box_cuts_a_long_value()
    {
        // Each of the four values is longer than the 32767 characters that a QLineEdit holds by
        // default, so a box without a raised limit would cut it.
        const std::string regex = "(" + std::string(39998, 'a') + ")"; // 40,000 characters
        const std::string xpath = "//p[@id='" + std::string(40000, 'b') + "']";
        const std::string folder = "/srv/" + std::string(40000, 'c');
        const std::string agent = "Agent/" + std::string(40000, 'd');
        MainWindowHarness h;
        h.storeSettings(
            { "RegEx=" + regex, "XPath=" + xpath, "ResultDir=" + folder, "Agent=" + agent });
        const std::string before = readFile(h.settingsFile());
        h.open();
        QCOMPARE(h.child<QLineEdit>("regexEdit")->text().toStdString(), regex);
        QCOMPARE(h.child<QLineEdit>("xpathEdit")->text().toStdString(), xpath);
        QCOMPARE(h.child<QLineEdit>("resultDirEdit")->text().toStdString(), folder);
        QCOMPARE(h.child<QComboBox>("agentCombo")->currentText().toStdString(), agent);
        // Looks for each stored value as a key=value text in the file as it was before the window
        // opened. The inner brackets are needed: they form a std::string first, since a char
        // pointer and a literal cannot be added.
        for (const char* key : { "RegEx", "XPath", "ResultDir", "Agent" })
            QVERIFY2(before.find(key + ("=" + h.stored(key))) != std::string::npos, key);

        // Typed on, nothing is lost either.
        auto* regexEdit = h.child<QLineEdit>("regexEdit");
        regexEdit->setFocus();
        // Moves the cursor to the end without selecting, so the typed character is added and does
        // not replace the text.
        regexEdit->end(false);
        QTest::keyClicks(regexEdit, "+");
        QCOMPARE(h.stored("RegEx"), regex + "+");
        // The last step of the path: the run gets all 40,001 characters as well, not just the box
        // and the stored setting.
        QCOMPARE(h.window->startOptions().reduction.globalRegex, regex + "+");
    }
};

// Registers the class during static initialisation, before main() runs.
const bool registered = registerGuiTest<MainWindowBindingTest>("MainWindowBinding");

} // namespace

#include "MainWindowBindingTest.moc"
