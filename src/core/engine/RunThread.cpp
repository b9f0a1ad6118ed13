#include "core/engine/RunThread.h"

#include "core/common/Error.h"
#include "core/common/ErrorKinds.h"

#include "core/engine/RequestItem.h"
#include "core/engine/RunGate.h"

#include <system_error>

namespace pollinet {

namespace {

// A worker of a parallel run requests its next item while the UI thread writes out its last one,
// and waits for that only once the next is handed over: so it seldom sleeps for the UI thread, and
// each worker has at most two outputs on their way.
class PipelinedWorker final : public ParallelWorker {
public:
    explicit PipelinedWorker(RunContext& run)
        : run_(run)
    {
    }
    void take(std::int64_t position) override
    {
        if (run_.stopRequested)
            return;
        RunGate::Ticket output = requestItem(run_, position);
        lastOutput_.wait();
        lastOutput_ = std::move(output);
    }
    void finish() override { lastOutput_.wait(); }

private:
    RunContext& run_;
    RunGate::Ticket lastOutput_;
};

} // namespace

RunThread::RunThread(RunContext& run, WorkerDefaults workers, std::function<std::uint32_t()> tick,
    std::chrono::milliseconds startPause)
    : run_(run)
    , workers_(workers)
    , tick_(std::move(tick))
    , startPause_(startPause)
{
}

RunThread::~RunThread()
{
    // The thread's lambda holds this, so the object must outlive it.
    join();
}

void RunThread::join()
{
    // False when the thread never started or was joined before, so repeated calls do nothing.
    if (thread_.joinable())
        thread_.join();
}

void RunThread::start(CompletionHandler onEnded)
{
    try {
        thread_ = std::thread([this, onEnded = std::move(onEnded)] { runThenEnd(onEnded); });
    } catch (const std::system_error& error) {
        throw Error(errorkind::Thread, std::string("Cannot start the run thread: ") + error.what());
    }
}

void RunThread::runThenEnd(const CompletionHandler& onEnded)
{
    std::optional<std::string> error;
    try {
        runBody();
    } catch (const RunCancelled&) {
        // Must precede the std::exception clause, which would also catch RunCancelled and report
        // it as an error.
        return; // the front end ended the run; nothing of it may reach the front end now
    } catch (const std::exception& e) {
        error = e.what();
    } catch (...) {
        error = "Unknown error";
    }
    // Posted, not sent, so this thread can end without waiting for the handler. The handler and
    // error are copied because this frame may be gone by then.
    run_.ui.post([onEnded, error] { onEnded(error); });
}

void RunThread::runBody()
{
    if (startPause_.count() > 0)
        std::this_thread::sleep_for(startPause_);
    // Taken after the pause, which therefore stays out of the elapsed time.
    startTick_ = tick_();
    run_.counters.reset(static_cast<std::int64_t>(run_.items.size()));
    if (run_.options.multiThreaded)
        runParallel();
    else
        runSingleThreaded();
    run_.ui.send([&] { run_.events.progressChanged(""); });
}

void RunThread::runSingleThreaded()
{
    run_.ui.send([&] { run_.events.runStarted(false); });
    const std::int64_t n = static_cast<std::int64_t>(run_.items.size());
    const std::int32_t delayMs = run_.options.delayMs;
    for (std::int64_t position = 0; position < n; ++position) {
        const bool isLast = position == n - 1;
        if (run_.stopRequested)
            continue;
        run_.ui.send([&] {
            run_.events.progressChanged("(" + formatCount(position + 1, run_.locale) + " / "
                + formatCount(n, run_.locale) + ") Requesting "
                + std::string(run_.items[static_cast<size_t>(position)].item.url()) + "...");
        });
        requestItem(run_, position).wait();
        run_.ui.send([&] {
            run_.events.progressChanged("");
            if (isLast || delayMs <= 0)
                return;
            run_.events.progressChanged("Delaying...");
            run_.events.waitResponsively(delayMs);
        });
    }
}

void RunThread::runParallel()
{
    run_.ui.send([&] { run_.events.runStarted(true); });
    const std::int64_t n = static_cast<std::int64_t>(run_.items.size());
    parallelForEach(n,
        parallelThreadCount(run_.options.classicEngine, run_.options.threadCount, n, workers_),
        [&] { return std::make_unique<PipelinedWorker>(run_); });
}

} // namespace pollinet
