// A whole run of a URL list in the main window: the list remembered, START clicked, and the time
// until the window is idle again. The run's own pause before its first request (RunHost::
// StartPause) is left out of the rate, since a runner has none.
//   bench_window_run LIST [THREADS] [ROUNDS] [reuse] [report]
//       (LIST: one URL per line; THREADS 64, ROUNDS 1; reuse: "Reuse Connections" on; report:
//        with the Run Report window open; needs a display: QT_QPA_PLATFORM=offscreen)
// Prints one line per round: requests per second, then the seconds from the click to idle.
#include "GuiBenchSupport.h"

#include "gui/mainwindow/MainWindow.h"
#include "gui/mainwindow/RunHost.h"

#include "core/transport/TransportLibrary.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

using namespace pollinet;

namespace {

// The list as the window remembers it; answers the number of items.
long rememberList(const char* listFile, const std::string& folder)
{
    std::ifstream in(listFile, std::ios::binary);
    std::ofstream out(folder + "urllist.csv", std::ios::binary);
    out << "\xEF\xBB\xBF";
    long count = 0;
    for (std::string url; std::getline(in, url);) {
        out << url << std::string(21, ',') << "\r\n";
        ++count;
    }
    return count;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_window_run LIST [THREADS] [ROUNDS] [reuse] [report]\n");
        return 2;
    }
    QApplication application(argc, argv);
    initHttpTransports();
    const int threads = argc > 2 ? std::atoi(argv[2]) : 64;
    const int rounds = argc > 3 ? std::atoi(argv[3]) : 1;
    const std::vector<std::string> words(argv + std::min(argc, 4), argv + argc);
    const bool reuse = std::find(words.begin(), words.end(), "reuse") != words.end();
    const bool withReport = std::find(words.begin(), words.end(), "report") != words.end();

    QTemporaryDir settings;
    const std::string folder = settings.path().toStdString() + "/";
    const long items = rememberList(argv[1], folder);
    std::ofstream(folder + "settings.ini", std::ios::binary)
        << "\xEF\xBB\xBF[Settings]\r\nRememberURLList=ON\r\nMultiThreaded=ON\r\nMultiThreads="
        << threads << "\r\nAction=None\r\nShowErrors=OFF\r\nDelay=0\r\nReuseConnections="
        << (reuse ? "ON" : "OFF") << "\r\n";

    PrintedMessageBoxes boxes;
    gui::MainWindow window(benchWindowSetup(folder, boxes));
    window.show();
    if (withReport)
        window.showRunReport();
    for (int i = 0; i < 20; ++i)
        QApplication::processEvents();
    auto* start = window.findChild<QPushButton*>(QStringLiteral("startButton"));
    const double pauseSeconds = std::chrono::duration<double>(gui::RunHost::StartPause).count();
    for (int round = 0; round < rounds; ++round) {
        QElapsedTimer timer;
        timer.start();
        QEventLoop untilIdle;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (!window.isRunning())
                untilIdle.quit();
        });
        poll.start(5);
        start->click();
        untilIdle.exec();
        const double seconds = static_cast<double>(timer.nsecsElapsed()) / 1e9;
        std::printf("%.0f requests/s  %.3f s from the click to idle\n",
            static_cast<double>(items) / (seconds - pauseSeconds), seconds);
        std::fflush(stdout);
    }
    return 0;
}
