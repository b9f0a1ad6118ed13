// The main window's start-up: from process start (fork and exec of this program) to the first
// painted window holding the sample list, and the idle window's resident memory. Each round runs
// a fresh process; the figures are the fastest, the median and the slowest of the rounds.
//   bench_main_window [ROUNDS]      (needs a display: xvfb-run, or QT_QPA_PLATFORM=offscreen)
#include "GuiBenchSupport.h"

#include "gui/mainwindow/MainWindow.h"

#include "core/transport/TransportLibrary.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// Tells the parent, through the pipe, once the window has been painted for the first time.
class FirstPaint : public QObject {
public:
    explicit FirstPaint(int pipe)
        : pipe_(pipe)
    {
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !painted_) {
            painted_ = true;
            // After the paint has been handled.
            QTimer::singleShot(0, [this] { tell("shown"); });
        }
        return false;
    }

public:
    void tell(const char* what)
    {
        std::string line = std::string(what) + "\n";
        if (::write(pipe_, line.data(), line.size()) < 0)
            std::perror("write");
    }

private:
    int pipe_;
    bool painted_ = false;
};

int runWindow(int argc, char** argv, int pipe)
{
    QApplication application(argc, argv);
    pollinet::initHttpTransports();
    QTemporaryDir settings;
    PrintedMessageBoxes boxes;
    pollinet::gui::MainWindow window(benchWindowSetup(settings.path().toStdString() + "/", boxes));
    FirstPaint firstPaint(pipe);
    window.installEventFilter(&firstPaint);
    window.show();
    // Idle for two seconds, then the resident memory.
    QTimer::singleShot(2000, [&] {
        firstPaint.tell(("rss " + std::to_string(processMemoryKb("VmRSS"))).c_str());
        QApplication::quit();
    });
    return QApplication::exec();
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    if (argc > 2 && std::strcmp(argv[1], "--window") == 0)
        return runWindow(argc, argv, std::atoi(argv[2]));
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
    std::vector<double> startMs;
    std::vector<double> residentMb;
    for (int round = 0; round < rounds; ++round) {
        int fds[2];
        if (::pipe(fds) != 0)
            return 1;
        auto started = std::chrono::steady_clock::now();
        pid_t child = ::fork();
        if (child == 0) {
            ::close(fds[0]);
            std::string fd = std::to_string(fds[1]);
            ::execl("/proc/self/exe", argv[0], "--window", fd.c_str(), nullptr);
            std::_Exit(127);
        }
        ::close(fds[1]);
        std::string received;
        char buffer[256];
        ssize_t n;
        while ((n = ::read(fds[0], buffer, sizeof buffer)) > 0) {
            if (received.find("shown") == std::string::npos
                && std::string(buffer, n).find("shown") != std::string::npos)
                startMs.push_back(std::chrono::duration<double, std::milli>(
                    std::chrono::steady_clock::now() - started)
                                      .count());
            received.append(buffer, n);
        }
        ::close(fds[0]);
        int status = 0;
        ::waitpid(child, &status, 0);
        size_t rss = received.find("rss ");
        if (rss != std::string::npos)
            residentMb.push_back(std::stol(received.substr(rss + 4)) / 1024.0);
    }
    if (startMs.empty() || residentMb.empty()) {
        std::fprintf(stderr, "the window never showed (no display?)\n");
        return 1;
    }
    std::printf("process start to first shown window: fastest %.0f ms, median %.0f ms, slowest "
                "%.0f ms over %zu rounds\n",
        *std::min_element(startMs.begin(), startMs.end()), median(startMs),
        *std::max_element(startMs.begin(), startMs.end()), startMs.size());
    std::printf("idle window resident memory: median %.1f MB\n", median(residentMb));
    return 0;
}
