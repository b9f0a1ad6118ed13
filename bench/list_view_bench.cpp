// The URL list tab at a million rows and the error log at 100,000 lines, in the main window:
//   window   start-up with a remembered 1,000,000-row list until the window is painted, and the
//            memory it added as a multiple of the list file
//   scroll   the list from top to bottom in 100 steps, each step painted at once
//   delete   Delete Completed Items with every other item "OK"
//   log      100,000 lines appended to the error log
//   bench_list_view [PHASE...]      (all of them without one; needs a display: xvfb-run, or
//                                    QT_QPA_PLATFORM=offscreen)
#include "GuiBenchSupport.h"

#include "gui/editors/EditorTab.h"
#include "gui/editors/TextEditor.h"
#include "gui/list/UrlListTab.h"
#include "gui/mainwindow/MainWindow.h"

#include "core/transport/TransportLibrary.h"
#include "core/urllist/UrlListCsv.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QScrollBar>
#include <QTabWidget>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <malloc.h>
#include <set>
#include <string>
#include <vector>

using namespace pollinet;

namespace {

constexpr size_t RowCount = 1'000'000;
constexpr int ScrollSteps = 100;
constexpr int LogLines = 100'000;

// About 86 bytes a row, as in the item list's own benchmark.
void writeList(const std::string& file)
{
    std::ofstream out(file, std::ios::binary);
    out << "\xEF\xBB\xBF";
    for (size_t i = 0; i < RowCount; ++i) {
        // The URL, q, its value, lang and en are five fields; the 17 commas after them move the
        // regular expression to field 22. The value on every twentieth row holds a comma and
        // quotes, so it is written in quotes with the inner ones doubled.
        out << "http://www.example-" << i % 977 << ".com/search.php?page=" << i << ",q,"
            << (i % 20 == 0 ? "\"apple, \"\"red\"\"\"" : "apple") << ",lang,en"
            << std::string(17, ',') << (i % 10 == 0 ? "<title>(.*?)</title>" : "") << "\r\n";
    }
}

// Freed heap memory goes back to the system first, otherwise it would still count as resident.
long residentKb()
{
    ::malloc_trim(0);
    return processMemoryKb("VmRSS");
}

double msSince(const QElapsedTimer& timer)
{
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

// Handling an event can post further ones, such as a layout that asks for a paint, so the queue is
// worked through several times. The count is fixed, so a window that keeps posting events cannot
// hold the program here.
void settle()
{
    for (int i = 0; i < 20; ++i)
        QApplication::processEvents();
}

// Looks through all descendants for both the type and the object name and gives null when nothing
// matches. The phases use the result directly, so the names passed must be those the window sets.
template <class T> T* child(QWidget* window, const char* name)
{
    return window->findChild<T*>(QLatin1String(name));
}

} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    initHttpTransports();
    // Phases run in the order of the code below, whatever the order of the arguments, and share
    // one window: after "delete" the list stays shorter. An unknown name matches no phase.
    std::set<std::string> phases(argv + 1, argv + argc);
    auto wanted = [&](const char* phase) { return phases.empty() || phases.count(phase); };

    QTemporaryDir settings;
    const std::string folder = settings.path().toStdString() + "/";
    // The list and the setting that has it remembered must be on disk before the window is
    // constructed, because loading them is part of the start-up measured.
    writeList(folder + "urllist.csv");
    std::ofstream(folder + "settings.ini", std::ios::binary)
        << "\xEF\xBB\xBF[Settings]\r\nRememberURLList=ON\r\n";
    const double fileMb
        = static_cast<double>(std::filesystem::file_size(folder + "urllist.csv")) / 1024.0 / 1024.0;

    // The setup keeps a pointer to this object, so it is declared before the window and outlives
    // it.
    PrintedMessageBoxes boxes;
    gui::MainWindowSetup setup = benchWindowSetup(folder, boxes);

    // Taken after the application object exists and the list file is written, so neither counts as
    // memory added by the window.
    const long before = residentKb();
    QElapsedTimer timer;
    timer.start();
    gui::MainWindow window(std::move(setup));
    window.resize(1000, 800);
    window.show();
    // Paints at once instead of leaving a request in the event queue.
    window.repaint();
    settle();
    const double startMs = msSince(timer);
    // The start-up itself runs whichever phases are asked for, since the others need the window;
    // only its report is optional.
    if (wanted("window"))
        std::printf("window with %zu items (%.1f MB file) started and painted: %.0f ms, memory "
                    "added %.2f x the file\n",
            window.urlList().size(), fileMb, startMs,
            static_cast<double>(residentKb() - before) / 1024.0 / fileMb);

    if (wanted("scroll")) {
        auto* view = child<QAbstractItemView>(&window, "urlListView");
        QScrollBar* bar = view->verticalScrollBar();
        std::vector<double> stepMs;
        for (int step = 1; step <= ScrollSteps; ++step) {
            // The product is formed in long long: a maximum of 30,000,000 times 100 would not fit
            // an int. Step 100 lands exactly on the maximum.
            bar->setValue(
                static_cast<int>(static_cast<long long>(bar->maximum()) * step / ScrollSteps));
            // Restarted after the scroll bar has moved, so the figure holds the painting alone.
            timer.restart();
            view->viewport()->repaint();
            stepMs.push_back(msSince(timer));
        }
        // With 100 sorted times the median is taken at index 50 and the slowest is the last.
        std::sort(stepMs.begin(), stepMs.end());
        std::printf("scroll top to bottom in %d steps: paint median %.2f ms, slowest %.2f ms\n",
            ScrollSteps, stepMs[stepMs.size() / 2], stepMs.back());
    }

    if (wanted("delete")) {
        auto* tab = window.findChild<gui::UrlListTab*>();
        const UrlItemList& items = window.urlList();
        for (size_t row = 0; row < items.size(); row += 2)
            tab->setItemStatus(items.idAt(row), ItemStatus::Ok);
        // Whatever the 500,000 status changes left in the event queue is handled before the clock
        // starts.
        settle();
        timer.restart();
        // The first time is taken when trigger returns. The one printed as painted runs from the
        // same restart, so it includes the deletion.
        child<QAction>(&window, "deleteCompletedAction")->trigger();
        const double deleteMs = msSince(timer);
        settle();
        std::printf("Delete Completed Items over %zu rows: %.1f ms (%zu left), painted after "
                    "%.1f ms\n",
            RowCount, deleteMs, items.size(), msSince(timer));
    }

    if (wanted("log")) {
        // Switching to the tab and painting it happen before the clock starts.
        child<QTabWidget>(&window, "tabs")->setCurrentIndex(4);
        settle();
        gui::EditorTab* log = nullptr;
        // The object name that tells the editor tabs apart belongs to the editor inside, not to
        // the tab.
        for (auto* tab : window.findChildren<gui::EditorTab*>())
            if (tab->editor()->objectName() == QLatin1String("logEditor"))
                log = tab;
        timer.restart();
        for (int i = 0; i < LogLines; ++i) {
            log->appendLine(QStringLiteral("2024-05-01 12:00:%1 (Error) http://www.example-%2.com/"
                                           "search.php?page=%2 q=apple Connection refused")
                                .arg(i % 60)
                                .arg(i));
            // Events are handled after every thousandth line, 100 times in all, so the append time
            // includes the repaints done on the way.
            if (i % 1000 == 999)
                QApplication::processEvents();
        }
        const double appendMs = msSince(timer);
        settle();
        std::printf("%d error log lines appended: %.0f ms, painted after %.0f ms\n", LogLines,
            appendMs, msSince(timer));
    }
    return 0;
}
