// The Run Report over a million items: the memory its records, model and sorted view take beside
// the list's own, and the time to add the rows and to sort them.
//   bench_run_report [ITEMS]   (ITEMS 1000000; needs a display: QT_QPA_PLATFORM=offscreen)
#include "GuiBenchSupport.h"

#include "gui/report/RunReport.h"
#include "gui/report/RunReportWindow.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTableView>

#include <cstdio>
#include <cstdlib>
#include <string>

using namespace pollinet;

// Fills the list and shows the still empty report window first, then replays a made-up run into
// the report and sorts the table, timing each part.
int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    const int items = argc > 1 ? std::atoi(argv[1]) : 1000000;
    UrlItemList list;
    list.reserve(static_cast<size_t>(items));
    UrlItem item;
    for (int i = 0; i < items; ++i) {
        item.url = "http://bench.example/page/" + std::to_string(i);
        list.append(item);
    }
    PrintedMessageBoxes boxes;
    LocaleInfo locale;
    gui::RunReport report(QDir::tempPath());
    gui::RunReportWindow window(report, locale, boxes);
    window.show();
    QApplication::processEvents();
    // Read once the list and the shown window exist, so that neither counts in the growth per row.
    const long before = processMemoryKb("VmRSS:");

    QElapsedTimer timer;
    timer.start();
    report.begin(list.snapshot());
    for (int i = 0; i < items; ++i) {
        ItemReport r;
        r.position = i;
        // Odd positions fail with a 403 and error texts, even ones succeed, so half the rows carry
        // the extra strings.
        r.status = i % 2 ? ItemStatus::Failed : ItemStatus::Ok;
        r.httpStatus = i % 2 ? 403 : 200;
        if (i % 2) {
            r.errorKind = "EIdHTTPProtocolException";
            r.errorMessage = "HTTP/1.1 403 Forbidden";
        }
        // Times repeat every 977 items (item 977 has 0 again), so the sort by time meets many
        // equal keys.
        r.elapsedMs = i % 977;
        r.connectMs = 1;
        r.firstByteMs = 2;
        r.bytesReceived = 2048;
        r.bytesOnWire = 2300;
        r.contentType = "text/html";
        r.finalUrl = std::string(list[static_cast<size_t>(i)].url()) + "?"; // as a GET asks it
        report.add(r);
    }
    report.finish(10000, gui::RunEnd::Finished);
    // Runs the events already queued before the clock is read, so that window updates waiting
    // there count as adding.
    QApplication::processEvents();
    const double added = static_cast<double>(timer.nsecsElapsed()) / 1e9;
    timer.restart();
    window.itemsTable()->sortByColumn(4, Qt::DescendingOrder);
    QApplication::processEvents();
    const double sorted = static_cast<double>(timer.nsecsElapsed()) / 1e9;
    // Taken after the sort, so what the sorted view holds is included.
    const long after = processMemoryKb("VmRSS:");
    // Resident sizes are in kB: a growth of 200000 over 1000000 rows prints as 204.8 bytes a row.
    std::printf("%d rows: %.1f bytes a row beside the list (records %.1f), added and summed up in "
                "%.3f s, sorted by time in %.3f s\n",
        items, static_cast<double>(after - before) * 1024 / items,
        static_cast<double>(report.records().memoryBytes()) / items, added, sorted);
    return 0;
}
