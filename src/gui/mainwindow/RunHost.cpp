#include "gui/mainwindow/RunHost.h"

#include "gui/desktop/GeneralErrorBox.h"
#include "gui/desktop/MessageBoxes.h"
#include "gui/editors/EditorTab.h"
#include "gui/list/UrlListTab.h"
#include "gui/mainwindow/OutputActionRow.h"
#include "gui/results/ResultsWindows.h"

#include <QDir>
#include <QEventLoop>
#include <QTimer>

namespace pollinet::gui {

namespace {

const QString ErrorCaption = QStringLiteral("ERROR");

} // namespace

RunHost::RunHost(WindowParts parts, Transport& transport, const LocaleInfo& locale,
    WorkerDefaults workers, QObject* parent)
    : QObject(parent)
    , parts_(parts)
    , dispatcher_([this](std::exception_ptr error) {
        runHandler(parts_.window, parts_.boxes, [&] { std::rethrow_exception(error); });
    })
    , countersTimer_(new QTimer(this))
    , logTimer_(new QTimer(this))
    , report_(QDir::tempPath())
{
    controller_ = std::make_unique<RunController>(RunController::Environment {
        .ui = dispatcher_,
        .events = *this,
        .http = transport,
        .switches = parts_.switches,
        .locale = locale,
        .workers = workers,
        .startPause = StartPause,
    });
    countersTimer_->setInterval(CountersIntervalMs);
    connect(countersTimer_, &QTimer::timeout, this, &RunHost::showCounters);
    logTimer_->setSingleShot(true);
    logTimer_->setInterval(LogIntervalMs);
    connect(logTimer_, &QTimer::timeout, this, &RunHost::flushLog);
}

RunHost::~RunHost()
{
    endRun();
}

std::vector<std::string> RunHost::start(UrlItemList& items,
    const std::vector<std::string>& proxyLines, RunOptions options, RunScope scope)
{
    if (!controller_)
        return proxyLines;
    options.reportItems = true;
    options.reportResults = true;
    std::vector<std::string> left
        = controller_->start(items, proxyLines, std::move(options), scope);
    report_.begin(controller_->runItems());
    return left;
}

void RunHost::stop()
{
    if (controller_)
        controller_->stop();
}

bool RunHost::isRunning() const
{
    return controller_ && controller_->isRunning();
}

void RunHost::endRun()
{
    if (delayLoop_)
        delayLoop_->quit();
    countersTimer_->stop();
    logTimer_->stop();
    // Joins the run thread: the requests in flight end, every step still to come is dropped and
    // every worker waiting for one is let go.
    controller_.reset();
}

void RunHost::runStarted(bool multiThreaded)
{
    report_.markStarted();
    emit runGoing();
    if (multiThreaded) {
        showCounters();
        countersTimer_->start();
    }
}

void RunHost::showCounters()
{
    if (controller_)
        emit statusTextChanged(QString::fromStdString(controller_->multiThreadStatusText()));
}

void RunHost::progressChanged(const std::string& text)
{
    emit statusTextChanged(QString::fromStdString(text));
}

void RunHost::itemStatusChanged(ItemId item, ItemStatus status)
{
    parts_.urlList.setItemStatus(item, status);
}

void RunHost::errorLogged(const std::string& line)
{
    // A failing run may log a line per item: the log takes them a frame's worth at a time.
    pendingLog_ << QString::fromStdString(line);
    if (!logTimer_->isActive())
        logTimer_->start();
}

void RunHost::flushLog()
{
    logTimer_->stop();
    if (pendingLog_.isEmpty())
        return;
    const QStringList lines = std::exchange(pendingLog_, {});
    parts_.log.appendLines(lines);
}

void RunHost::itemReported(const ItemReport& report)
{
    report_.add(report);
}

void RunHost::runFinished(const RunOutcome& outcome)
{
    flushLog();
    countersTimer_->stop();
    report_.finish(outcome.elapsedMs,
        outcome.error                      ? RunEnd::Failed
            : controller_->stopRequested() ? RunEnd::Stopped
                                           : RunEnd::Finished);
    if (outcome.error)
        parts_.boxes.show(parts_.window, MessageBoxes::Icon::Error, ErrorCaption,
            QString::fromStdString(*outcome.error));
    else
        parts_.boxes.beep();
    emit statusTextChanged(QString::fromStdString(outcome.elapsedText));
    emit runEnded();
}

std::optional<std::string> RunHost::proxyLine(std::int32_t index)
{
    return parts_.proxies.line(index);
}

OutputChoice RunHost::outputChoice()
{
    return parts_.action.outputChoice();
}

void RunHost::waitResponsively(std::int32_t milliseconds)
{
    // The window may close during the wait: endRun ends the loop, and nothing of this object is
    // touched once it has returned.
    QEventLoop loop;
    // The QPointer turns null by itself when the local loop is destroyed.
    delayLoop_ = &loop;
    // With the loop as receiver, a shot still pending after an early quit is dropped along with
    // it.
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

void RunHost::resultToShow(
    const std::string& text, const std::string& urlLabel, const std::string& proxyLabel)
{
    parts_.results.show(QString::fromStdString(urlLabel), QString::fromStdString(proxyLabel),
        QString::fromStdString(text));
}

void RunHost::errorToShow(const std::string& message)
{
    flushLog(); // the log shows the failure before its box does
    parts_.boxes.show(
        parts_.window, MessageBoxes::Icon::Error, ErrorCaption, QString::fromStdString(message));
}

} // namespace pollinet::gui
