// Opens many results windows at once, as a run with the window action does, and reports the time
// and the memory they take. Run it under Xvfb to count the X resources too:
//   xvfb-run -s '-screen 0 1280x900x24' build-bench/bench/bench_results_windows 1000 5000
#include "GuiBenchSupport.h"

#include "gui/results/ResultsWindow.h"

#include <QApplication>
#include <QElapsedTimer>

#include <cstdio>
#include <vector>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    std::vector<int> counts;
    for (int i = 1; i < argc; ++i)
        counts.push_back(std::atoi(argv[i]));
    if (counts.empty())
        counts = { 100, 1000 };

    // One page is built up front and serves every window of every round, so the rounds differ in
    // the number of windows alone.
    const QString page = htmlPage(20 * 1024);
    std::printf("platform %s, response %lld bytes\n", qPrintable(QApplication::platformName()),
        static_cast<long long>(page.size()));
    for (int count : counts) {
        // Events still pending from startup or the round before are handled here, before the
        // baseline is read, so that their cost isn't charged to this round.
        QApplication::processEvents();
        long before = processMemoryKb("VmRSS");
        QElapsedTimer timer;
        timer.start();
        std::vector<pollinet::gui::ResultsWindow*> windows;
        for (int i = 0; i < count; ++i) {
            auto* window = new pollinet::gui::ResultsWindow(
                QStringLiteral("https://www.pollinet.example/items/%1").arg(i),
                QStringLiteral("Proxy: None"), page);
            window->show();
            windows.push_back(window);
            // This lets the windows paint as the run goes on, at i = 0, 50, 100 and so on, instead
            // of leaving all painting to the call after the loop.
            if (i % 50 == 0)
                QApplication::processEvents();
        }
        QApplication::processEvents();
        qint64 openMs = timer.elapsed();
        long after = processMemoryKb("VmRSS");
        std::printf("%6d windows: %7.2f s to open and paint, %8.1f MB resident (+%.0f kB each)\n",
            count, openMs / 1000.0, after / 1024.0, static_cast<double>(after - before) / count);
        std::fflush(stdout);
        timer.restart();
        for (auto* window : windows)
            window->close();
        QApplication::processEvents();
        // processEvents does not deliver deferred deletions, so they are sent explicitly.
        // Otherwise windows that delete themselves on closing would outlive the timing and count
        // in the next round's baseline.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        std::printf("%6d windows: %7.2f s to close\n", count, timer.elapsed() / 1000.0);
    }
    // The peak covers the whole process, so it reflects the costliest round, not necessarily the
    // last.
    std::printf("peak resident %.1f MB\n", processMemoryKb("VmHWM") / 1024.0);
    return 0;
}
