#pragma once

#include "gui/mainwindow/WindowDispatcher.h"

#include "core/engine/RunController.h"
#include "core/engine/RunEvents.h"
#include "core/transport/HttpTransport.h"

#include <QObject>
#include <QPointer>
#include <QString>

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

    RunHost(WindowParts parts, const LocaleInfo& locale, WorkerDefaults workers,
        QObject* parent = nullptr);
    // Ends a run still going, as endRun does.
    ~RunHost() override;

    // START, once the window's checks have passed. Answers the proxy lines left.
    std::vector<std::string> start(
        UrlItemList& items, const std::vector<std::string>& proxyLines, RunOptions options);
    void stop();
    bool isRunning() const;
    // Ends the run for good, as the window closes: STOP, a delay under way ends at once, the
    // requests in flight finish, and nothing more of the run reaches the window. No run can be
    // started afterwards.
    void endRun();

    // RunEvents, on the window's thread.
    void runStarted(bool multiThreaded) override;
    void progressChanged(const std::string& text) override;
    void itemStatusChanged(ItemId item, ItemStatus status) override;
    void errorLogged(const std::string& line) override;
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
    // The run is over and the window may return to idle (after any "ERROR" box and the beep).
    void runEnded();

private:
    void showCounters();

    WindowParts parts_;
    WindowDispatcher dispatcher_;
    HttpTransport transport_;
    std::unique_ptr<RunController> controller_;
    QTimer* countersTimer_;
    QPointer<QEventLoop> delayLoop_; // the delay under way, if any
};

} // namespace pollinet::gui
