#pragma once

#include "gui/mainwindow/WindowDispatcher.h"
#include "gui/report/RunReport.h"

#include "core/engine/RunController.h"
#include "core/engine/RunEvents.h"
#include "core/transport/Transport.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <memory>

class QEventLoop;
class QTimer;
class QWidget;

namespace pollinet::gui {

class EditorTab;
class MessageBoxes;
class OutputActionRow;
class ResultsWindows;
class UrlListTab;

// The window's part of a run: owns the run controller and the dispatcher that brings the run's
// steps to the window's thread, and carries out what a run tells the window or asks of it.
// Requests go through the transport it is given.
// Statuses go to the list tab, log lines to the log, results to results windows, errors to
// "ERROR" boxes; progress and the end of the run go to the window through signals.
class RunHost : public QObject, public RunEvents {
    Q_OBJECT
public:
    // The parts of the window a run reaches; they must outlive the host.
    struct WindowParts {
        QWidget* window;
        UrlListTab& urlList;
        EditorTab& proxies;
        EditorTab& log;
        OutputActionRow& action;
        ResultsWindows& results;
        MessageBoxes& boxes;
        const LiveSwitches& switches;
    };

    static constexpr std::chrono::milliseconds StartPause { 250 };
    static constexpr int CountersIntervalMs = 100;
    // How often lines waiting for the error log are added to it: once a frame.
    static constexpr int LogIntervalMs = 16;

    // The transport must outlive the host.
    RunHost(WindowParts parts, Transport& transport, const LocaleInfo& locale,
        WorkerDefaults workers, QObject* parent = nullptr);
    // Ends a run still going, as endRun does.
    ~RunHost() override;

    // START (or Continue, with RunScope::StillNew), once the window's checks have passed.
    // Answers the proxy lines left. Every run reports its items to report().
    std::vector<std::string> start(UrlItemList& items, const std::vector<std::string>& proxyLines,
        RunOptions options, RunScope scope = RunScope::EveryItem);
    void stop();
    bool isRunning() const;
    // Ends the run for good, as the window closes: STOP, a delay under way ends at once, the
    // requests in flight finish, and nothing more of the run reaches the window. No run can be
    // started afterwards.
    void endRun();

    // The last run's records and summary.
    RunReport& report() { return report_; }
    // The counters of the run going (or of the last one).
    const RunCounters& counters() const { return controller_ ? controller_->counters() : idle_; }

    // RunEvents, on the window's thread.
    void runStarted(bool multiThreaded) override;
    void progressChanged(const std::string& text) override;
    void itemStatusChanged(ItemId item, ItemStatus status) override;
    void errorLogged(const std::string& line) override;
    void itemReported(const ItemReport& report) override;
    void runFinished(const RunOutcome& outcome) override;
    std::optional<std::string> proxyLine(std::int32_t index) override;
    OutputChoice outputChoice() override;
    void waitResponsively(std::int32_t milliseconds) override;
    void resultToShow(const std::string& text, const std::string& urlLabel,
        const std::string& proxyLabel) override;
    void errorToShow(const std::string& message) override;

signals:
    // The status bar's text: progress, the counters of a parallel run, the elapsed time.
    void statusTextChanged(const QString& text);
    // The run's thread has begun: its counters count from now on.
    void runGoing();
    // The run is over and the window may return to idle (after any "ERROR" box and the beep).
    void runEnded();

private:
    void showCounters();
    // Adds the lines waiting for the error log, in the order they came.
    void flushLog();

    WindowParts parts_;
    WindowDispatcher dispatcher_;
    std::unique_ptr<RunController> controller_;
    QTimer* countersTimer_;
    QTimer* logTimer_;
    QStringList pendingLog_;
    QPointer<QEventLoop> delayLoop_; // the delay under way, if any
    RunReport report_;
    RunCounters idle_;
};

} // namespace pollinet::gui
