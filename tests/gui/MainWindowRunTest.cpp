/*
 * Runs the main window's START, STOP and Continue against a local HTTP server and checks item
 * statuses, status texts, the error log, message boxes, beeps and the requests the server
 * recorded. A typical test stores settings and a URL list, opens the window, clicks, then waits
 * with the QTRY macros, which keep the event loop turning during the run. The /held route blocks
 * until the test opens its gate, so a test can act while a request is known to be in flight.
 * Server and gate are built anew for each test function.
 */
#include "GuiTestRegistry.h"
#include "MainWindowHarness.h"

#include "gui/editors/TextEditor.h"
#include "gui/results/ResultsWindow.h"

#include "support/FixtureHttpServer.h"

#include <set>

#include <QAction>
#include <QClipboard>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTableView>
#include <QTimer>

#include <condition_variable>
#include <filesystem>
#include <functional>
#include <mutex>

using namespace pollinet;
using namespace pollinet::test;

namespace {

// Longer than the ten seconds for which HeldAnswers::wait() can hold a request, so a single
// forgotten release does not by itself use up the time.
constexpr int RunTimeoutMs = 20000;

// Holds the requests of a route until the test lets them go (at most ten seconds), and again
// once held anew.
class HeldAnswers {
public:
    // Closes the gate for later calls of wait(). It is needed before a second held run, since
    // release() leaves the gate open.
    void hold()
    {
        std::lock_guard lock(mutex_);
        open_ = false;
    }
    // Called by the /held route's handler. Testing open_ under the lock means that a release()
    // which came before the wait is not missed and that a spurious wake-up does not end it. When
    // the ten seconds pass, the same answer is returned, so a handler is never stuck for good.
    FixtureResponse wait()
    {
        std::unique_lock lock(mutex_);
        released_.wait_for(lock, std::chrono::seconds(10), [&] { return open_; });
        return FixtureResponse::withText("held answer");
    }
    void release()
    {
        {
            // The inner scope gives the mutex back before notify_all(), so the woken threads do
            // not run straight into a lock that is still held.
            std::lock_guard lock(mutex_);
            open_ = true;
        }
        released_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable released_;
    bool open_ = false; // guarded by mutex_
};

// Calls back when the watched widget is hidden.
class HideWatcher : public QObject {
public:
    explicit HideWatcher(std::function<void()> onHide)
        : onHide_(std::move(onHide))
    {
    }

protected:
    // An event filter sees the event before the watched widget does. Returning false passes it on,
    // so the widget is still hidden as usual.
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Hide)
            onHide_();
        return false;
    }

private:
    std::function<void()> onHide_;
};

// Gives one word per item in list order, so a whole run can be compared with a single expected
// list.
QStringList statusWords(const UrlItemList& items)
{
    QStringList words;
    for (size_t i = 0; i < items.size(); ++i)
        words << QString::fromLatin1(statusWord(items.status(i)));
    return words;
}

// A spy keeps one argument list per emission; this takes the first argument of each, in the order
// of emission. It suits signals whose first argument is a text, such as statusTextChanged.
QStringList texts(const QSignalSpy& spy)
{
    QStringList all;
    for (const QList<QVariant>& signal : spy)
        all << signal.first().toString();
    return all;
}

// Matches the whole text and wants exactly three decimals: "Elapsed Time: 0.125 sec" fits,
// "Elapsed Time: 0.1 sec" does not. Several tests take it as the sign that a run has ended.
const QRegularExpression ElapsedText(QStringLiteral("^Elapsed Time: \\d+\\.\\d{3} sec$"));

// Qt Test calls init() before and cleanup() after each test function and each of its data rows, so
// request counts start at zero every time. The other private slots are the tests.
class MainWindowRunTest : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        server = std::make_unique<FixtureHttpServer>();
        server->route(
            "/a", [](auto&) { return FixtureResponse::withText("<p>A</p>", "text/html"); });
        server->route(
            "/c", [](auto&) { return FixtureResponse::withText("<p>C</p>", "text/html"); });
        // The explicit length of 8 (three letters, the NUL, four letters) keeps what follows the
        // NUL; without it the string would end after "ABC".
        server->route(
            "/nul", [](auto&) { return FixtureResponse::withText(std::string("ABC\0DEFG", 8)); });
        // A new gate starts closed, so a test needs hold() just when it wants to hold requests
        // again after a release(). The handler looks up the gate when a request comes, not when
        // the route is set.
        held = std::make_unique<HeldAnswers>();
        server->route("/held", [this](auto&) { return held->wait(); });
    }

    void cleanup()
    {
        // The order matters: a handler may still be blocked in wait(), also after a failed check
        // left the test early. Opening the gate first lets it return before the server goes, and
        // the gate itself stays until the next init().
        held->release();
        server.reset();
    }

    void a_run_over_three_items_ends_with_their_statuses_and_the_elapsed_time()
    {
        MainWindowHarness h;
        // RememberURLList=ON goes with storeUrlList(): the window then starts with the stored URLs
        // in place of the samples.
        h.storeSettings({ "RememberURLList=ON", "Delay=20" });
        const std::string missing = server->url("/missing");
        h.storeUrlList({ server->url("/held"), missing, server->url("/c") });
        gui::MainWindow& window = h.open();
        auto* start = h.child<QPushButton>("startButton");
        QSignalSpy status(&window, &gui::MainWindow::statusTextChanged);

        for (int run = 1; run <= 2; ++run) {
            status.clear();
            // The first pass left the gate open. Without closing it again, the first item of the
            // second run could be answered before the "NEW" check below.
            held->hold();
            QTest::mouseClick(start, Qt::LeftButton);
            // Every status is "NEW" again before the run has an answer.
            QCOMPARE(statusWords(window.urlList()), QStringList({ "NEW", "NEW", "NEW" }));
            QCOMPARE(start->text(), QStringLiteral("STOP"));
            held->release();
            // Waiting in a loop that handles events is essential here: the run reports its
            // progress and its end to the window through the event loop.
            QTRY_VERIFY_WITH_TIMEOUT(!window.isRunning(), RunTimeoutMs);
            QCOMPARE(start->text(), QStringLiteral("START"));
            QCOMPARE(statusWords(window.urlList()), QStringList({ "OK", "FAILED", "OK" }));
            QStringList shown = texts(status);
            // The delay comes between items, not after the last one, so three items give two
            // delays.
            QCOMPARE(shown.count(QStringLiteral("Delaying...")), 2);
            QVERIFY(shown.contains(
                QStringLiteral("(2 / 3) Requesting %1...").arg(QString::fromStdString(missing))));
            QVERIFY2(
                ElapsedText.match(window.statusText()).hasMatch(), qPrintable(window.statusText()));
            // One beep for each finished run, even though an item failed in it.
            QCOMPARE(h.boxes.beeps, run);
        }
        // Two runs of three requests; the failed item is neither skipped nor tried again within a
        // run.
        QCOMPARE(server->requestCount(), size_t(6));
        // Show Errors is on: each failure was shown, and logged.
        QCOMPARE(h.boxes.boxes.size(), 2);
        QCOMPARE(h.boxes.boxes[0].caption, QStringLiteral("ERROR"));
        QVERIFY(h.boxes.boxes[0].text.startsWith(QString::fromStdString(missing) + "\r\r"));
        QString log = h.child<gui::TextEditor>("logEditor")->text();
        QCOMPARE(log.count(QStringLiteral(" (Error) ")), 2);
        QVERIFY(log.contains(QString::fromStdString(missing)));
    }

    void a_response_with_nul_bytes_reaches_its_results_window_whole()
    {
        MainWindowHarness h;
        h.storeSettings({ "RememberURLList=ON", "Action=ShowResult" });
        h.storeUrlList({ server->url("/nul") });
        gui::MainWindow& window = h.open();
        QTest::mouseClick(h.child<QPushButton>("startButton"), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!window.isRunning(), RunTimeoutMs);
        // The results window is a child of the main window, which is how it can be found here and
        // why it is gone once the harness drops the window.
        const QList<gui::ResultsWindow*> shown = window.findChildren<gui::ResultsWindow*>();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0]->editor()->text(), QString::fromUtf8("ABC\0DEFG", 8));
    }

    void blank_proxy_lines_leave_the_editor_and_the_rest_carry_the_requests()
    {
        MainWindowHarness h;
        h.storeSettings({ "RememberURLList=ON", "Delay=0", "ShowErrors=OFF" });
        h.storeUrlList({ server->url("/a") });
        gui::MainWindow& window = h.open();
        auto* proxies = h.child<gui::TextEditor>("proxyEditor");
        // The test server plays the proxy itself: it listens on this port, and requests sent
        // through it arrive as its own.
        const QString proxyLine = QStringLiteral("127.0.0.1:%1").arg(server->port());
        proxies->setText(QStringLiteral("\n   \n") + proxyLine + QStringLiteral("\n\t\n"));
        QTest::mouseClick(h.child<QPushButton>("startButton"), Qt::LeftButton);
        // Checked right after the click and before the wait, so the blank lines have to be removed
        // as part of START, not at the end of the run.
        QCOMPARE(proxies->text(), proxyLine);
        QTRY_VERIFY_WITH_TIMEOUT(!window.isRunning(), RunTimeoutMs);
        QCOMPARE(statusWords(window.urlList()), QStringList({ "OK" }));
        // Through the proxy, the request line carries the whole address.
        QVERIFY(server->lastRequest().target.starts_with(server->url("/a")));
    }

    void the_menu_switches_reach_the_run()
    {
        server->route("/moved",
            [this](auto&) { return FixtureResponse::redirectTo(302, server->url("/a")); });
        MainWindowHarness h;
        h.storeSettings({ "RememberURLList=ON", "Delay=0" });
        h.storeUrlList({ server->url("/missing"), server->url("/moved") });
        gui::MainWindow& window = h.open();
        // Both switches are on by default, so triggering each action once turns it off. This is
        // done in the menu and not in the stored settings, because the path from menu to run is
        // what is tested.
        h.child<QAction>("showErrorsAction")->trigger();
        h.child<QAction>("followRedirectsAction")->trigger();
        QTest::mouseClick(h.child<QPushButton>("startButton"), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!window.isRunning(), RunTimeoutMs);
        // The failure was logged but not shown, and the redirect was not followed.
        QVERIFY(h.boxes.boxes.isEmpty());
        QCOMPARE(
            h.child<gui::TextEditor>("logEditor")->text().count(QStringLiteral(" (Error) ")), 1);
        QStringList paths;
        for (const RecordedRequest& request : server->requests())
            paths << QString::fromStdString(request.path);
        // Had the redirect been followed, "/a" would stand here as a third path.
        QCOMPARE(paths, QStringList({ "/missing", "/moved" }));
    }

    void reuse_connections_in_the_menu_keeps_the_runs_connection()
    {
        server->route("/kept", [](auto&) {
            FixtureResponse kept = FixtureResponse::withText("kept");
            kept.keepAlive = true;
            kept.closeWhenAsked = true;
            return kept;
        });
        MainWindowHarness h;
        h.storeSettings({ "RememberURLList=ON", "Delay=0" });
        const std::string kept = server->url("/kept");
        h.storeUrlList({ kept, kept, kept, kept });
        gui::MainWindow& window = h.open();
        // Both passes use the same window, so the switch has to take effect from one run to the
        // next. The first pass has it off, the second turns it on.
        for (bool reuse : { false, true }) {
            if (reuse)
                h.child<QAction>("reuseConnectionsAction")->trigger();
            // The server's record keeps growing, so this marks where the pass begins: 0 for the
            // first, 4 for the second.
            const size_t before = server->requestCount();
            QTest::mouseClick(h.child<QPushButton>("startButton"), Qt::LeftButton);
            QTRY_VERIFY_WITH_TIMEOUT(!window.isRunning(), RunTimeoutMs);
            QCOMPARE(statusWords(window.urlList()), QStringList({ "OK", "OK", "OK", "OK" }));
            std::set<int> connections;
            const std::vector<RecordedRequest> requests = server->requests();
            // Checked before the loop, which reads the entries from "before" onwards.
            QCOMPARE(requests.size(), before + 4);
            for (size_t i = before; i < requests.size(); ++i) {
                // A client connection has its own local port, so the number of different ports is
                // the number of connections: four without reuse, one with it.
                connections.insert(requests[i].peerPort);
                // Without reuse every request must carry "Connection: close"; with it none may.
                QCOMPARE(requests[i].header("Connection") == "close", !reuse);
            }
            QCOMPARE(connections.size(), reuse ? size_t(1) : size_t(4));
        }
    }

    void start_at_once_after_a_run_ends_starts_the_next_run()
    {
        MainWindowHarness h;
        h.storeSettings({ "RememberURLList=ON", "Delay=0" });
        h.storeUrlList({ server->url("/a"), server->url("/c") });
        gui::MainWindow& window = h.open();
        auto* start = h.child<QPushButton>("startButton");
        // The first thing the window does once idle again: START.
        bool clicked = false;
        // The queued connection delivers the text from the event loop, after the code that emitted
        // it has returned, so the click does not land in the middle of the end of the run. The
        // flag allows a single click; otherwise the end of the second run would start a third.
        connect(
            &window, &gui::MainWindow::statusTextChanged, &window,
            [&](const QString& text) {
                if (!clicked && ElapsedText.match(text).hasMatch()) {
                    clicked = true;
                    QTest::mouseClick(start, Qt::LeftButton);
                }
            },
            Qt::QueuedConnection);
        QTest::mouseClick(start, Qt::LeftButton);
        // Two beeps mean two ended runs. Waiting for isRunning() alone could be satisfied in the
        // gap between the first run and the second.
        QTRY_COMPARE_WITH_TIMEOUT(h.boxes.beeps, 2, RunTimeoutMs);
        QTRY_VERIFY_WITH_TIMEOUT(!window.isRunning(), RunTimeoutMs);
        QVERIFY(h.boxes.boxes.isEmpty());
        QCOMPARE(server->requestCount(), size_t(4));
        QCOMPARE(statusWords(window.urlList()), QStringList({ "OK", "OK" }));
    }

    void stop_lets_the_current_item_finish_and_leaves_the_rest_new()
    {
        MainWindowHarness h;
        h.storeSettings({ "RememberURLList=ON", "Delay=0" });
        h.storeUrlList({ server->url("/held"), server->url("/a"), server->url("/c") });
        gui::MainWindow& window = h.open();
        auto* start = h.child<QPushButton>("startButton");
        QTest::mouseClick(start, Qt::LeftButton);
        // Once the server has counted the request, the first item is in flight and held, so the
        // next click is certain to come during the run.
        QTRY_COMPARE_WITH_TIMEOUT(server->requestCount(), size_t(1), RunTimeoutMs);
        QTest::mouseClick(start, Qt::LeftButton);
        QCOMPARE(start->text(), QStringLiteral("STOP")); // until the run has ended
        held->release();
        QTRY_VERIFY_WITH_TIMEOUT(!window.isRunning(), RunTimeoutMs);
        // The held item still gets its answer and its status; stopping keeps further items from
        // being started but does not break off the current one.
        QCOMPARE(statusWords(window.urlList()), QStringList({ "OK", "NEW", "NEW" }));
        QCOMPARE(server->requestCount(), size_t(1));
        // A stopped run ends like a complete one, with its beep and the elapsed time.
        QCOMPARE(h.boxes.beeps, 1);
        QVERIFY(ElapsedText.match(window.statusText()).hasMatch());
    }

    void continue_after_stop_requests_only_the_items_still_new()
    {
        MainWindowHarness h;
        h.storeSettings({ "RememberURLList=ON", "Delay=0", "ShowErrors=OFF" });
        h.storeUrlList({ server->url("/held"), server->url("/missing"), server->url("/a") });
        gui::MainWindow& window = h.open();
        auto* start = h.child<QPushButton>("startButton");
        QTest::keyClick(&window, Qt::Key_F5); // START
        QTRY_COMPARE_WITH_TIMEOUT(server->requestCount(), size_t(1), RunTimeoutMs);
        // Continue is not offered while a run is going on; it becomes available below, when the
        // stopped run has left items that are still "NEW".
        QVERIFY(!h.child<QAction>("continueAction")->isEnabled());
        QTest::keyClick(&window, Qt::Key_F5, Qt::ShiftModifier); // STOP
        QCOMPARE(start->text(), QStringLiteral("STOP"));
        held->release();
        QTRY_VERIFY_WITH_TIMEOUT(!window.isRunning(), RunTimeoutMs);
        QCOMPARE(statusWords(window.urlList()), QStringList({ "OK", "NEW", "NEW" }));

        QVERIFY(h.child<QAction>("continueAction")->isEnabled());
        QTest::keyClick(&window, Qt::Key_F6); // Continue
        QCOMPARE(start->text(), QStringLiteral("STOP"));
        // The item already done keeps its status while the others are requested.
        QCOMPARE(statusWords(window.urlList()), QStringList({ "OK", "NEW", "NEW" }));
        QTRY_VERIFY_WITH_TIMEOUT(!window.isRunning(), RunTimeoutMs);
        QCOMPARE(statusWords(window.urlList()), QStringList({ "OK", "FAILED", "OK" }));
        QStringList paths;
        for (const RecordedRequest& request : server->requests())
            paths << QString::fromStdString(request.path);
        // "/held" appears once although there were two runs, which shows that Continue did not
        // request the finished item again.
        QCOMPARE(paths, QStringList({ "/held", "/missing", "/a" }));
        QVERIFY(ElapsedText.match(window.statusText()).hasMatch());
        QCOMPARE(h.boxes.beeps, 2);
    }

    void progress_shows_done_of_total_and_the_rate_while_running_only()
    {
        // The same expectations hold for the sequential run and for the parallel one. A single
        // worker keeps the parallel run in list order, so that "/a" is done and "/held" blocks in
        // both cases.
        for (const char* threads : { "OFF", "ON" }) {
            MainWindowHarness h;
            h.storeSettings({ "RememberURLList=ON", "Delay=0", "ShowErrors=OFF",
                std::string("MultiThreaded=") + threads, "MultiThreads=1" });
            h.storeUrlList({ server->url("/a"), server->url("/held"), server->url("/c") });
            gui::MainWindow& window = h.open();
            auto* progress = h.child<QWidget>("runProgress");
            auto* bar = h.child<QProgressBar>("runProgressBar");
            auto* rate = h.child<QLabel>("runRateLabel");
            QVERIFY(!progress->isVisible());
            // Needed for the second pass, because the first one ended with the gate open.
            held->hold();
            QTest::mouseClick(h.child<QPushButton>("startButton"), Qt::LeftButton);
            QTRY_VERIFY_WITH_TIMEOUT(progress->isVisible(), RunTimeoutMs);
            // The count can stand still at "1 / 3" because the second item is held; without that,
            // the run might pass this state before it is seen.
            QTRY_COMPARE_WITH_TIMEOUT(bar->text(), QStringLiteral("1 / 3"), RunTimeoutMs);
            QCOMPARE(bar->maximum(), 3);
            QCOMPARE(bar->value(), 1);
            // The remaining time may appear later than the count, so this is waited for as well.
            QTRY_VERIFY_WITH_TIMEOUT(rate->text().endsWith(QStringLiteral(" left")), RunTimeoutMs);
            QVERIFY2(
                rate->text().contains(QStringLiteral(" requests/s, ")), qPrintable(rate->text()));
            // The status text the run always shows is still there beside it.
            QVERIFY(!window.statusText().isEmpty());
            held->release();
            QTRY_VERIFY_WITH_TIMEOUT(!window.isRunning(), RunTimeoutMs);
            QVERIFY(!progress->isVisible());
            QVERIFY(ElapsedText.match(window.statusText()).hasMatch());
        }
    }

    void the_error_log_takes_every_line_in_order_however_many_fail()
    {
        MainWindowHarness h;
        h.storeSettings({ "RememberURLList=ON", "Delay=0", "ShowErrors=OFF" });
        // Each URL has its own number, so a lost, doubled or misplaced log line can be noticed.
        std::vector<std::string> urls;
        for (int i = 0; i < 300; ++i)
            urls.push_back(server->url("/missing/" + std::to_string(i)));
        h.storeUrlList(urls);
        gui::MainWindow& window = h.open();
        QTest::mouseClick(h.child<QPushButton>("startButton"), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!window.isRunning(), RunTimeoutMs);
        // "\r\n" comes first in the pattern so that a CRLF counts as one break and not as two with
        // an empty line between. Exactly 300 parts also means that no line break follows the last
        // entry.
        const QStringList lines = h.child<gui::TextEditor>("logEditor")
                                      ->text()
                                      .split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
        QCOMPARE(lines.size(), 300);
        const QRegularExpression line(
            QStringLiteral("^\\S+ \\S+ \\(Error\\) (\\S+)  HTTP/1\\.1 404 Not Found$"));
        for (int i = 0; i < 300; ++i) {
            const QRegularExpressionMatch match = line.match(lines[i]);
            QVERIFY2(match.hasMatch(), qPrintable(lines[i]));
            QCOMPARE(match.captured(1),
                QString::fromStdString(server->url("/missing/" + std::to_string(i))));
        }
    }

    void an_unwritable_result_folder_starts_nothing_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("target"); // under the temporary folder
        QTest::addColumn<QString>("checked"); // the folder named in the message
        QTest::newRow("directory") << "ResultDir"
                                   << "out"
                                   << "out";
        // For a result file it is the folder around it that gets checked: the target is
        // "out/results.txt", the message names "out".
        QTest::newRow("file") << "ResultFile"
                              << "out/results.txt"
                              << "out";
    }
    void an_unwritable_result_folder_starts_nothing()
    {
        QFETCH(QString, action);
        QFETCH(QString, target);
        QFETCH(QString, checked);
        MainWindowHarness h;
        const std::string folder = h.folder.file(checked.toStdString());
        std::filesystem::create_directory(folder);
        writeFile(folder + "/chk.tmp", ""); // a leftover probe makes the folder unwritable
        // The action's name is also the key of its target, so the first row stores
        // "Action=ResultDir" and "ResultDir=" followed by the path of "out".
        h.storeSettings({ "RememberURLList=ON", "Action=" + action.toStdString(),
            action.toStdString() + "=" + h.folder.file(target.toStdString()) });
        h.storeUrlList({ server->url("/a") });
        gui::MainWindow& window = h.open();
        QTest::mouseClick(h.child<QPushButton>("startButton"), Qt::LeftButton);
        QCOMPARE(h.boxes.boxes.size(), 1);
        QCOMPARE(h.boxes.boxes[0].caption, QStringLiteral("ERROR"));
        QCOMPARE(h.boxes.boxes[0].icon, gui::MessageBoxes::Icon::Error);
        QCOMPARE(h.boxes.boxes[0].text,
            QStringLiteral("Directory is not writable!\r\r") + QString::fromStdString(folder));
        QCOMPARE(h.child<QPushButton>("startButton")->text(), QStringLiteral("START"));
        QVERIFY(!window.isRunning());
        // The check must not delete a chk.tmp that it did not create itself.
        QVERIFY(std::filesystem::exists(folder + "/chk.tmp"));

        // Once the folder can be written, one START makes one request: the refused one made none.
        std::filesystem::remove(folder + "/chk.tmp");
        QTest::mouseClick(h.child<QPushButton>("startButton"), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!window.isRunning(), RunTimeoutMs);
        QCOMPARE(server->requestCount(), size_t(1));
        // Still the one box from the refused START, so the second START showed none.
        QCOMPARE(h.boxes.boxes.size(), 1);
    }

    void an_empty_result_folder_is_an_error_of_its_own()
    {
        MainWindowHarness h;
        h.storeSettings({ "Action=ResultDir" });
        gui::MainWindow& window = h.open();
        h.child<QLineEdit>("resultDirEdit")->setText(QStringLiteral("   "));
        // The edit is empty when START is clicked; the blanks set just before are gone again.
        h.child<QLineEdit>("resultDirEdit")->clear();
        QTest::mouseClick(h.child<QPushButton>("startButton"), Qt::LeftButton);
        QCOMPARE(h.boxes.boxes.size(), 1);
        // Differs from the unwritable folder in both caption and message: there the caption is
        // "ERROR".
        QCOMPARE(h.boxes.boxes[0].caption, QStringLiteral("Pollinet"));
        QCOMPARE(h.boxes.boxes[0].text, QStringLiteral("Unable to create directory."));
        QVERIFY(!window.isRunning());
    }

    void an_error_that_ends_the_run_is_shown_then_the_window_is_idle()
    {
        MainWindowHarness h;
        // A lone opening parenthesis is not a valid regular expression, which gives the run an
        // error that does not come from a request.
        h.storeSettings({ "RememberURLList=ON", "Delay=0", "RegEx=(" });
        h.storeUrlList({ server->url("/a"), server->url("/c") });
        gui::MainWindow& window = h.open();
        QTest::mouseClick(h.child<QPushButton>("startButton"), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!window.isRunning(), RunTimeoutMs);
        QCOMPARE(h.boxes.boxes.size(), 1);
        QCOMPARE(h.boxes.boxes[0].caption, QStringLiteral("ERROR"));
        QVERIFY(!h.boxes.boxes[0].text.isEmpty());
        // A run that ends by an error does not beep, though it still shows the elapsed time and
        // gives START back.
        QCOMPARE(h.boxes.beeps, 0);
        QCOMPARE(h.child<QPushButton>("startButton")->text(), QStringLiteral("START"));
        QVERIFY(ElapsedText.match(window.statusText()).hasMatch());
        // The first request succeeded before the error came, so its item is "OK"; the second was
        // never requested and stays "NEW".
        QCOMPARE(statusWords(window.urlList()), QStringList({ "OK", "NEW" }));
        QCOMPARE(server->requestCount(), size_t(1));
    }

    void an_empty_list_runs_and_ends_at_once()
    {
        MainWindowHarness h;
        h.storeSettings({ "RememberURLList=ON" });
        // Writes a file with nothing but the byte-order mark. The list must then be empty and not
        // fall back to the samples.
        h.storeUrlList({});
        gui::MainWindow& window = h.open();
        QCOMPARE(window.urlList().size(), size_t(0));
        QTest::mouseClick(h.child<QPushButton>("startButton"), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!window.isRunning(), RunTimeoutMs);
        QCOMPARE(h.boxes.beeps, 1);
        QVERIFY(ElapsedText.match(window.statusText()).hasMatch());
    }

    void a_parallel_run_shows_its_counters_as_it_goes()
    {
        MainWindowHarness h;
        h.storeSettings({ "RememberURLList=ON", "MultiThreaded=ON", "MultiThreads=2" });
        h.storeUrlList({ server->url("/held"), server->url("/held"), server->url("/held") });
        gui::MainWindow& window = h.open();
        QSignalSpy status(&window, &gui::MainWindow::statusTextChanged);
        QTest::mouseClick(h.child<QPushButton>("startButton"), Qt::LeftButton);
        // Two workers hold one request each and the third item waits for a free worker, so this
        // text stays until the gate is opened.
        QTRY_COMPARE_WITH_TIMEOUT(window.statusText(),
            QStringLiteral("Requesting: 2 Error: 0 Finished: 0 Total: 3"), RunTimeoutMs);
        held->release();
        QTRY_VERIFY_WITH_TIMEOUT(!window.isRunning(), RunTimeoutMs);
        QVERIFY(ElapsedText.match(window.statusText()).hasMatch());
        QCOMPARE(statusWords(window.urlList()), QStringList({ "OK", "OK", "OK" }));
        QStringList shown = texts(status);
        // The spy also caught the text from before any request had begun, which the wait above may
        // have come too late to see.
        QVERIFY(shown.contains(QStringLiteral("Requesting: 0 Error: 0 Finished: 0 Total: 3")));
        QVERIFY(!shown.contains(QStringLiteral("Delaying...")));
    }

    void closing_during_a_request_ends_the_run_cleanly()
    {
        MainWindowHarness h;
        h.storeSettings({ "RememberURLList=ON", "MultiThreaded=ON", "MultiThreads=3" });
        // Four items for three workers: the three held ones occupy them all, so "/a" has no worker
        // when the window closes.
        h.storeUrlList({ server->url("/held"), server->url("/held"), server->url("/held"),
            server->url("/a") });
        gui::MainWindow& window = h.open();
        // The answers come only once the window has gone, while it waits for its requests.
        HideWatcher hidden([this] { held->release(); });
        // The release hangs on the Hide event because close() itself waits for the requests in
        // flight; a release() placed after close() would come too late to help.
        window.installEventFilter(&hidden);
        QTest::mouseClick(h.child<QPushButton>("startButton"), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(server->requestCount(), size_t(3), RunTimeoutMs);
        window.close();
        // The requests in flight have ended; nothing of the run reached the window after it
        // closed, and the item no worker had begun was never requested.
        QVERIFY(!window.isVisible());
        QCOMPARE(server->requestCount(), size_t(3));
        for (const RecordedRequest& request : server->requests())
            QCOMPARE(QString::fromStdString(request.path), QStringLiteral("/held"));
        // The three answers did arrive, but the window was already closed, so not even the
        // requested items change their status.
        QCOMPARE(statusWords(window.urlList()), QStringList({ "NEW", "NEW", "NEW", "NEW" }));
        QCOMPARE(h.boxes.beeps, 0);
        QVERIFY(h.boxes.boxes.isEmpty());
        // Destroys the window while the watcher and the server still exist, so that its
        // destruction belongs to what is tested.
        h.window.reset();
    }

    void closing_during_the_delay_ends_the_wait_at_once()
    {
        MainWindowHarness h;
        // A delay of eleven days: should closing not end it, the test runs into its time-out.
        h.storeSettings({ "RememberURLList=ON", "Delay=999999999" });
        h.storeUrlList({ server->url("/a"), server->url("/c") });
        gui::MainWindow& window = h.open();
        // The zero timer puts the closing off until the event loop is reached again, so close()
        // does not run inside the emission of the text.
        connect(&window, &gui::MainWindow::statusTextChanged, &window, [&](const QString& text) {
            if (text == QStringLiteral("Delaying..."))
                QTimer::singleShot(0, &window, &QWidget::close);
        });
        QTest::mouseClick(h.child<QPushButton>("startButton"), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!window.isVisible(), RunTimeoutMs);
        QCOMPARE(server->requestCount(), size_t(1));
        // The first item was finished before the delay and keeps its result; the second had not
        // been started.
        QCOMPARE(statusWords(window.urlList()), QStringList({ "OK", "NEW" }));
        QCOMPARE(h.boxes.beeps, 0);
        h.window.reset();
    }

    void the_list_stays_usable_during_a_run_and_statuses_find_their_items()
    {
        MainWindowHarness h;
        h.storeSettings({ "RememberURLList=ON", "Delay=0", "ShowErrors=OFF" });
        const std::string heldUrl = server->url("/held");
        h.storeUrlList({ server->url("/a"), server->url("/missing"), heldUrl, server->url("/c") });
        gui::MainWindow& window = h.open();
        auto* view = h.child<QTableView>("urlListView");
        QTest::mouseClick(h.child<QPushButton>("startButton"), Qt::LeftButton);
        // The third item is being requested: the rows before it go, a column moves, the held
        // item's URL is edited in place and more items are pasted.
        QTRY_COMPARE_WITH_TIMEOUT(server->requestCount(), size_t(3), RunTimeoutMs);
        QVERIFY(window.isRunning());
        // Asks the view for the position anew at each call, because rows move up once others are
        // deleted.
        auto centreOf
            = [&](int row) { return view->visualRect(view->model()->index(row, 0)).center(); };
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, centreOf(0));
        // Shift extends the selection from row 0 to row 1, so Delete removes "/a" and "/missing"
        // and the held item moves from row 2 to row 0.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::ShiftModifier, centreOf(1));
        QTest::keyClick(view, Qt::Key_Delete);
        // Takes visual positions. The statuses must reach their items whatever the order of the
        // columns on screen.
        view->horizontalHeader()->moveSection(2, 5);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, centreOf(0));
        QTest::keyClick(view, Qt::Key_F2);
        auto* editor = view->findChild<QLineEdit*>();
        // Ends the test here if F2 opened no editor, before the null pointer is used.
        QVERIFY(editor);
        // Opening the editor selects its whole text. End drops the selection and goes behind the
        // last character, so the typing adds to the URL and does not replace it.
        QTest::keyClick(editor, Qt::Key_End);
        QTest::keyClicks(editor, QStringLiteral("?edited"));
        QTest::keyClick(editor, Qt::Key_Return);
        QGuiApplication::clipboard()->setText(QStringLiteral("http://pasted.example/"));
        QTest::keySequence(view, QKeySequence::Paste);
        held->release();
        QTRY_VERIFY_WITH_TIMEOUT(!window.isRunning(), RunTimeoutMs);

        // The run requested what it was given at START; its statuses found their items.
        QCOMPARE(server->requestCount(), size_t(4));
        // Joins each row's URL with its status, which the model offers as the accessible
        // description. The held item has its "OK" although its row and its URL both changed in the
        // meantime.
        QStringList shown;
        for (int row = 0; row < view->model()->rowCount(); ++row)
            shown << view->model()->index(row, 0).data().toString() + QLatin1Char(' ')
                    + view->model()->index(row, 0).data(Qt::AccessibleDescriptionRole).toString();
        QCOMPARE(shown,
            QStringList({ QString::fromStdString(heldUrl) + "?edited OK",
                QString::fromStdString(server->url("/c")) + " OK", "http://pasted.example/ NEW" }));
    }

private:
    // The route handlers capture this object and use both members, so no request may be under way
    // when either is replaced; cleanup() sees to that.
    std::unique_ptr<FixtureHttpServer> server;
    std::unique_ptr<HeldAnswers> held;
};

// Registers the class under the name by which it can be chosen on the command line.
const bool registered = registerGuiTest<MainWindowRunTest>("MainWindowRun");

} // namespace

#include "MainWindowRunTest.moc"
