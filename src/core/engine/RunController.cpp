#include "core/engine/RunController.h"

#include "core/common/Error.h"
#include "core/common/ErrorKinds.h"
#include "core/common/TickCount.h"
#include "core/engine/OpenFileBudget.h"
#include "core/engine/RunContext.h"
#include "core/engine/RunThread.h"

#include <optional>

namespace pollinet {

RunController::RunController(Environment environment)
    : env_(std::move(environment))
    , gate_(env_.ui)
{
    if (!env_.tick)
        env_.tick = tickCount32;
}

RunController::~RunController()
{
    stop();
    gate_.close();
    thread_.reset(); // joins: the requests in flight end, then their workers find the gate closed
}

void RunController::waitForEnd()
{
    std::unique_lock lock(endMutex_);
    ended_.wait(lock, [&] { return !running_; });
}

std::vector<std::string> RunController::start(UrlItemList& items,
    const std::vector<std::string>& proxyLines, RunOptions options, RunScope scope)
{
    if (running_)
        throw Error(errorkind::InvalidOperation, "A run is still going");
    // The items still NEW are taken before anything changes; every item is taken once all are
    // NEW again, so that the list's rows need not be copied for it.
    std::optional<UrlItemSnapshot> stillNew;
    if (scope == RunScope::StillNew)
        stillNew = items.snapshotOf(ItemStatus::New);
    const auto runSize = static_cast<std::int64_t>(stillNew ? stillNew->size() : items.size());
    // Said now, not found out item by item as connections fail.
    const int threads = options.multiThreaded
        ? parallelThreadCount(options.classicEngine, options.threadCount, runSize, env_.workers)
        : 1;
    if (auto shortage = openFileShortage(threads, env_.switches.transport.reuseConnections))
        throw Error(errorkind::Thread, *shortage);
    thread_.reset(); // the previous run thread has ended its body; release it
    if (scope == RunScope::EveryItem)
        items.setAllStatuses(ItemStatus::New);
    std::vector<std::string> proxies = removeBlankLines(proxyLines);
    setProxyLineCount(options, proxies.size());
    proxies_.reset(options.proxyLastIndex, options.defaultProxyType);
    stopRequested_ = false;
    runError_.reset();
    options.reduction.listSeparator = env_.listSeparator.value_or(env_.locale.listSeparator());
    run_ = std::make_unique<RunContext>(gate_, env_.events, env_.http, env_.switches, env_.locale,
        proxies_, counters_, stopRequested_, std::move(options),
        stillNew ? std::move(*stillNew) : items.snapshot());
    thread_ = std::make_unique<RunThread>(*run_, env_.workers, env_.tick, env_.startPause);
    running_ = true;
    try {
        thread_->start(
            [this](const std::optional<std::string>& error) { onRunThreadEnded(error); });
    } catch (const Error&) {
        running_ = false;
        thread_.reset();
        run_.reset();
        throw;
    }
    return proxies;
}

UrlItemSnapshot RunController::runItems() const
{
    return run_ ? run_->items : UrlItemSnapshot(emptyItemTable());
}

std::string RunController::multiThreadStatusText() const
{
    const LocaleInfo& l = env_.locale;
    return "Requesting: " + formatCount(counters_.requestingCount, l) + " "
        + "Error: " + formatCount(counters_.errorCount, l) + " "
        + "Finished: " + formatCount(counters_.finishedCount, l) + " "
        + "Total: " + formatCount(counters_.totalCount, l);
}

// The end of a run as the front end sees it: back to idle with the elapsed time, or with the
// error that ended the run.
void RunController::finishRun()
{
    std::uint32_t elapsed = ticksSince(thread_->startTick(), env_.tick());
    env_.events.runFinished(RunOutcome { elapsed,
        "Elapsed Time: " + formatElapsedSeconds(elapsed, env_.locale) + " sec", runError_ });
}

// The end and the return to idle are one step: a START the front end takes as soon as it is idle
// again finds the controller idle too.
void RunController::onRunThreadEnded(const std::optional<std::string>& error)
{
    runError_ = error;
    finishRun();
    run_.reset(); // every step of the run has run: its items need not outlive it
    {
        std::lock_guard lock(endMutex_);
        running_ = false;
    }
    ended_.notify_all();
}

} // namespace pollinet
