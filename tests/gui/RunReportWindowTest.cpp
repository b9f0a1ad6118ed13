#include "GuiTestRegistry.h"
#include "MainWindowHarness.h"

#include "gui/editors/TextEditor.h"
#include "gui/report/RunReportWindow.h"
#include "gui/report/RunSummaryView.h"
#include "gui/results/ResultsWindow.h"

#include "support/FixtureHttpServer.h"
#include "support/LoopbackPorts.h"

#include <QAction>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>

#include <thread>

using namespace pollinet;
using namespace pollinet::test;

namespace {

constexpr int RunTimeoutMs = 20000;

// The cells of one column of the table, top to bottom, as shown.
QStringList column(QTableView* table, int column)
{
    QStringList cells;
    for (int row = 0; row < table->model()->rowCount(); ++row)
        cells << table->model()->index(row, column).data().toString();
    return cells;
}

int columnNamed(QTableView* table, const QString& caption)
{
    for (int c = 0; c < table->model()->columnCount(); ++c)
        if (table->model()->headerData(c, Qt::Horizontal).toString() == caption)
            return c;
    qFatal("no column %s", qPrintable(caption));
}

class RunReportWindowTest : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        server = std::make_unique<FixtureHttpServer>();
        server->route(
            "/a", [](auto&) { return FixtureResponse::withText("<p>A</p>", "text/html"); });
        server->route("/error", [](auto&) {
            return FixtureResponse::withStatus(500, "Internal Server Error", "oops");
        });
        server->route("/slow", [](auto&) {
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            return FixtureResponse::withText("late", "text/plain");
        });
        refused = "http://127.0.0.1:" + std::to_string(unusedLoopbackPort()) + "/";
    }

    void cleanup() { server.reset(); }

    // The window after a run over an answer, a slow answer, a 404, a 500 and a refused port,
    // its report opened by Ctrl+R.
    void lists_each_items_code_sorts_by_time_and_shows_one_class_of_code()
    {
        MainWindowHarness h;
        h.storeSettings({ "RememberURLList=ON", "Delay=0", "ShowErrors=OFF" });
        h.storeUrlList({ server->url("/slow"), server->url("/a"), server->url("/missing"),
            server->url("/error"), refused });
        gui::MainWindow& window = h.open();
        QTest::mouseClick(h.child<QPushButton>("startButton"), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!window.isRunning(), RunTimeoutMs);

        QTest::keyClick(&window, Qt::Key_R, Qt::ControlModifier);
        auto* report = h.child<gui::RunReportWindow>("runReportWindow");
        QTRY_VERIFY(report->isVisible());
        QCOMPARE(report->windowTitle(), QStringLiteral("Run Report"));
        auto* tabs = h.child<QTabWidget>("runReportTabs");
        QCOMPARE(tabs->tabText(0), QStringLiteral("Items"));
        QCOMPARE(tabs->tabText(1), QStringLiteral("Summary"));
        QTableView* table = report->itemsTable();
        QStringList captions;
        for (int c = 0; c < table->model()->columnCount(); ++c)
            captions << table->model()->headerData(c, Qt::Horizontal).toString();
        QCOMPARE(captions,
            QStringList({ "#", "URL", "Status", "Code", "Time (ms)", "Size", "Content Type",
                "Final URL", "Redirects", "Proxy", "Error" }));

        // Sorted by time: the slow answer last; every item's code beside its URL.
        const int time = columnNamed(table, QStringLiteral("Time (ms)"));
        QTest::mouseClick(table->horizontalHeader()->viewport(), Qt::LeftButton, {},
            QPoint(table->horizontalHeader()->sectionViewportPosition(time) + 5, 5));
        QCOMPARE(column(table, 1).last(), QString::fromStdString(server->url("/slow")));
        QVERIFY(column(table, time).last().toInt() >= 200);
        QStringList codes;
        for (int row = 0; row < table->model()->rowCount(); ++row)
            codes << table->model()->index(row, 1).data().toString().section(QLatin1Char('/'), 3)
                    + QLatin1Char('=') + table->model()->index(row, 3).data().toString();
        codes.sort();
        QCOMPARE(codes, QStringList({ "=", "a=200", "error=500", "missing=404", "slow=200" }));
        QCOMPARE(column(table, 2).count(QStringLiteral("FAILED")), 3);
        const int error = columnNamed(table, QStringLiteral("Error"));
        QVERIFY(column(table, error)
                    .contains(QStringLiteral("EIdHTTPProtocolException: HTTP/1.1 404 Not Found")));

        auto* show = h.child<QComboBox>("showCombo");
        QStringList choices;
        for (int i = 0; i < show->count(); ++i)
            choices << show->itemText(i);
        QCOMPARE(choices, QStringList({ "All", "2xx", "3xx", "4xx", "5xx", "Failed" }));
        show->setCurrentIndex(choices.indexOf(QStringLiteral("4xx")));
        QCOMPARE(column(table, 1), QStringList { QString::fromStdString(server->url("/missing")) });
        show->setCurrentIndex(choices.indexOf(QStringLiteral("2xx")));
        QCOMPARE(table->model()->rowCount(), 2);
        show->setCurrentIndex(choices.indexOf(QStringLiteral("Failed")));
        QCOMPARE(table->model()->rowCount(), 3);
        QTest::keyClicks(h.child<QLineEdit>("filterEdit"), QStringLiteral("REFUSED"));
        QCOMPARE(table->model()->rowCount(), 0); // the refused item's error says "connect"
        h.child<QLineEdit>("filterEdit")->setText(QStringLiteral("connect"));
        QCOMPARE(column(table, 1), QStringList { QString::fromStdString(refused) });
        h.child<QLineEdit>("filterEdit")
            ->setText(QStringLiteral("127.0.0.1:%1").arg(server->port()));
        QCOMPARE(table->model()->rowCount(), 2); // the host: the 404 and the 500

        tabs->setCurrentIndex(1);
        const QStringList summary = report->summaryView()->lines();
        QCOMPARE(
            summary.value(0), QStringLiteral("The run finished: 5 items, 2 OK, 3 FAILED, 0 NEW"));
        QCOMPARE(summary.value(1), QStringLiteral("Codes: none: 1, 200: 2, 404: 1, 500: 1"));
        QVERIFY2(summary.value(2).startsWith(QStringLiteral("Time (ms): p50 ")),
            qPrintable(summary.value(2)));
    }

    void fills_while_the_run_goes_on_and_says_when_it_was_stopped()
    {
        MainWindowHarness h;
        h.storeSettings({ "RememberURLList=ON", "Delay=0", "ShowErrors=OFF" });
        std::vector<std::string> urls { server->url("/a"), server->url("/slow") };
        for (int i = 0; i < 20; ++i)
            urls.push_back(server->url("/slow"));
        h.storeUrlList(urls);
        gui::MainWindow& window = h.open();
        QTest::keyClick(&window, Qt::Key_F5); // START
        QVERIFY(window.isRunning());
        window.showRunReport();
        QTableView* table = h.child<gui::RunReportWindow>("runReportWindow")->itemsTable();
        QTRY_VERIFY_WITH_TIMEOUT(table->model()->rowCount() >= 2, RunTimeoutMs);
        QVERIFY(window.isRunning());
        QApplication::setActiveWindow(&window); // the report window had taken it
        QTest::keyClick(&window, Qt::Key_F5, Qt::ShiftModifier); // STOP
        QTRY_VERIFY_WITH_TIMEOUT(!window.isRunning(), RunTimeoutMs);
        const int rows = table->model()->rowCount();
        QVERIFY2(rows >= 2 && rows < 22, qPrintable(QString::number(rows)));
        const QStringList summary
            = h.child<gui::RunReportWindow>("runReportWindow")->summaryView()->lines();
        QVERIFY2(summary.value(0).startsWith(QStringLiteral("The run stopped: 22 items, ")),
            qPrintable(summary.value(0)));
        QVERIFY(summary.value(0).endsWith(QStringLiteral(" 0 FAILED, %1 NEW").arg(22 - rows)));
    }

    void exports_the_rows_shown_in_their_order()
    {
        MainWindowHarness h;
        h.storeSettings({ "RememberURLList=ON", "Delay=0", "ShowErrors=OFF" });
        h.storeUrlList({ server->url("/a"), server->url("/missing"), server->url("/error") });
        gui::MainWindow& window = h.open();
        QTest::mouseClick(h.child<QPushButton>("startButton"), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!window.isRunning(), RunTimeoutMs);
        window.showRunReport();
        auto* report = h.child<gui::RunReportWindow>("runReportWindow");
        h.child<QComboBox>("showCombo")->setCurrentIndex(5); // Failed
        report->itemsTable()->sortByColumn(3, Qt::DescendingOrder); // by code: 500 first
        const std::string csv = h.folder.file("shown.csv");
        const std::string jsonl = h.folder.file("shown.jsonl");
        report->setExportTargetChooser([&](QWidget*) {
            return gui::ExportTarget { QString::fromStdString(csv), gui::ExportTarget::Form::Csv };
        });
        QTest::mouseClick(h.child<QPushButton>("exportButton"), Qt::LeftButton);
        report->setExportTargetChooser([&](QWidget*) {
            return gui::ExportTarget { QString::fromStdString(jsonl),
                gui::ExportTarget::Form::JsonLines };
        });
        QTest::mouseClick(h.child<QPushButton>("exportButton"), Qt::LeftButton);
        QVERIFY(h.boxes.boxes.isEmpty());
        const QStringList lines
            = QString::fromStdString(readFile(csv)).split(QStringLiteral("\r\n"));
        QCOMPARE(lines.size(), 4); // the header, two rows, the end
        QVERIFY(readFile(csv).starts_with("\xEF\xBB\xBFposition,url,status,http_status,"));
        QVERIFY(lines[1].startsWith(
            QStringLiteral("2,%1,FAILED,500,").arg(QString::fromStdString(server->url("/error")))));
        QVERIFY(lines[2].startsWith(QStringLiteral("1,%1,FAILED,404,")
                                        .arg(QString::fromStdString(server->url("/missing")))));
        const QStringList objects
            = QString::fromStdString(readFile(jsonl)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(objects.size(), 2);
        QVERIFY(objects[0].startsWith(QStringLiteral("{\"position\":2,")));
        QVERIFY(objects[1].contains(QStringLiteral("\"http_status\":404")));

        // A file that cannot be written is named in a box; nothing else happens.
        report->setExportTargetChooser([&](QWidget*) {
            return gui::ExportTarget { QString::fromStdString(h.folder.file("no/such/shown.csv")),
                gui::ExportTarget::Form::Csv };
        });
        QTest::mouseClick(h.child<QPushButton>("exportButton"), Qt::LeftButton);
        QCOMPARE(h.boxes.boxes.size(), 1);
    }

    void a_double_click_opens_the_items_result()
    {
        MainWindowHarness h;
        h.storeSettings({ "RememberURLList=ON", "Delay=0", "ShowErrors=OFF" });
        h.storeUrlList({ server->url("/a"), server->url("/missing") });
        gui::MainWindow& window = h.open();
        QTest::mouseClick(h.child<QPushButton>("startButton"), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!window.isRunning(), RunTimeoutMs);
        window.showRunReport();
        QVERIFY(QTest::qWaitForWindowExposed(h.child<gui::RunReportWindow>("runReportWindow")));
        QTableView* table = h.child<gui::RunReportWindow>("runReportWindow")->itemsTable();
        table->sortByColumn(0, Qt::AscendingOrder);
        for (int row : { 0, 1 }) {
            const QRect cell = table->visualRect(table->model()->index(row, 1));
            QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, cell.center());
            QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, cell.center());
        }
        const QList<gui::ResultsWindow*> shown = window.findChildren<gui::ResultsWindow*>();
        QCOMPARE(shown.size(), 2);
        QCOMPARE(shown[0]->editor()->text(), QStringLiteral("<p>A</p>"));
        QCOMPARE(shown[1]->editor()->text(),
            QStringLiteral("EIdHTTPProtocolException\rHTTP/1.1 404 Not Found"));
    }

private:
    std::unique_ptr<FixtureHttpServer> server;
    std::string refused;
};

const bool registered = registerGuiTest<RunReportWindowTest>("RunReportWindow");

} // namespace

#include "RunReportWindowTest.moc"
