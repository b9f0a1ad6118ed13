#include "core/engine/RunThread.h"

#include "core/common/Error.h"
#include "core/engine/RequestNow.h"

namespace pollinet {

RunThread::RunThread(RunContext& run, WorkerDefaults workers,
    std::function<std::uint32_t()> tick, std::function<void()> returnToIdle)
    : run_(run)
    , workers_(workers)
    , tick_(std::move(tick))
    , returnToIdle_(std::move(returnToIdle))
{
}

RunThread::~RunThread()
{
    join();
}

void RunThread::join()
{
    if (thread_.joinable())
        thread_.join();
}

void RunThread::start(CompletionHandler onTerminate)
{
    thread_ = std::thread([this, onTerminate = std::move(onTerminate)] {
        std::optional<std::string> error;
        try {
            runBody();
        } catch (const std::exception& e) {
            error = e.what();
        } catch (...) {
            error = "Unknown error";
        }
        run_.ui.post([onTerminate, error] { onTerminate(error); });
    });
}

void RunThread::runBody()
{
    runStartTick_ = tick_();
    run_.counters.reset(static_cast<std::int64_t>(positions.size()));
    if (run_.options.multiThreaded)
        runParallel();
    else
        runSingleThreaded();
    run_.ui.send([&] { run_.host.setStatusText(""); });
    run_.ui.send([&] { run_.host.beep(); });
    run_.ui.send(returnToIdle_);
}

void RunThread::runSingleThreaded()
{
    const std::int64_t n = static_cast<std::int64_t>(positions.size());
    const std::int32_t delayMs = run_.options.delayMs;
    for (std::int64_t i = 0; i < n; ++i) {
        const bool isLast = i == n - 1;
        const std::int64_t position = positions[static_cast<size_t>(i)];
        if (run_.stopRequested)
            continue;
        run_.ui.send([&] {
            run_.host.setStatusText("(" + formatCount(position + 1, run_.locale) + " / "
                + formatCount(n, run_.locale) + ") Requesting "
                + run_.items.at(static_cast<size_t>(position)).item.url + "...");
        });
        requestItem(run_, position);
        run_.ui.send([&] {
            run_.host.setStatusText("");
            if (isLast || delayMs <= 0)
                return;
            run_.host.setStatusText("Delaying...");
            run_.host.waitPumpingMessages(delayMs);
        });
    }
}

void RunThread::runParallel()
{
    run_.ui.send([&] { run_.host.startStatusTimer(); });
    const std::int64_t n = static_cast<std::int64_t>(positions.size());
    const int workers = run_.options.classicEngine
        ? classicEngineConcurrency(run_.options.threadCount, n, workers_)
        : defaultEngineTaskCount(run_.options.threadCount, workers_);
    parallelForEach(n, workers, [&](std::int64_t p) {
        if (run_.stopRequested)
            return;
        requestItem(run_, positions[static_cast<size_t>(p)]);
    });
}

} // namespace pollinet
