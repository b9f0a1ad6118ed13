/*
 * Runs the body of one run on its own thread: it resets the counters, requests the listed items
 * one after another or through a parallel engine, then reports the end. Everything that touches
 * the host goes through the UI dispatcher, with send where the body must wait.
 */
#include "core/engine/TWebRequester.h"

#include "core/common/Error.h"
#include "core/engine/RequestNow.h"

namespace pollinet {

TWebRequester::TWebRequester(RunContext& run, WorkerDefaults workers,
    std::function<std::uint32_t()> tick, std::function<void()> normaleDon)
    : run_(run)
    , workers_(workers)
    , tick_(std::move(tick))
    , normaleDon_(std::move(normaleDon))
{
}

TWebRequester::~TWebRequester()
{
    // The thread works on this object's members, so it must end before they are destroyed.
    join();
}

void TWebRequester::join()
{
    if (thread_.joinable())
        thread_.join();
}

void TWebRequester::start(CompletionHandler onTerminate)
{
    thread_ = std::thread([this, onTerminate = std::move(onTerminate)] {
        std::optional<std::string> error;
        try {
            Execute();
        } catch (const std::exception& e) {
            error = e.what();
        } catch (...) {
            error = "Unknown error";
        }
        // Posted, not sent, so the thread can end without waiting for the handler. Both values are
        // captured by copy because the step may run after this lambda has returned.
        run_.Ui.post([onTerminate, error] { onTerminate(error); });
    });
}

void TWebRequester::Execute()
{
    runStartTick_ = tick_();
    run_.Counters.reset(static_cast<std::int64_t>(UrlNumbers.size()));
    if (run_.Options.MultiThreaded)
        runParallel();
    else
        runSingleThreaded();
    run_.Ui.send([&] { run_.Host.setStatusText(""); });
    run_.Ui.send([&] { run_.Host.beep(); });
    // Reached only when no exception left the body; it has run before onTerminate is posted.
    run_.Ui.send(normaleDon_);
}

void TWebRequester::runSingleThreaded()
{
    const std::int64_t n = static_cast<std::int64_t>(UrlNumbers.size());
    const std::int32_t delaytime = run_.Options.DelayMs;
    for (std::int64_t i = 0; i < n; ++i) {
        const bool sonuncu = i == n - 1;
        const std::int64_t UrlNo = UrlNumbers[static_cast<size_t>(i)];
        // After a stop the loop still counts through the remaining items, but requests none.
        if (run_.StopRequested)
            continue;
        run_.Ui.send([&] {
            run_.Host.setStatusText("(" + formatCount(UrlNo + 1, run_.Locale) + " / "
                + formatCount(n, run_.Locale) + ") Requesting "
                + run_.Items.at(static_cast<size_t>(UrlNo)).item.url + "...");
        });
        RequestNow(run_, UrlNo);
        run_.Ui.send([&] {
            run_.Host.setStatusText("");
            // No pause follows the last item: three items with a delay of 500 give two waits.
            if (sonuncu || delaytime <= 0)
                return;
            run_.Host.setStatusText("Delaying...");
            run_.Host.waitPumpingMessages(delaytime);
        });
    }
}

void TWebRequester::runParallel()
{
    run_.Ui.send([&] { run_.Host.startStatusTimer(); });
    const std::int64_t n = static_cast<std::int64_t>(UrlNumbers.size());
    const int workers = run_.Options.ClassicEngine
        ? ClassicEngineConcurrency(run_.Options.ThreadCount, n, workers_)
        : DefaultEngineTaskCount(run_.Options.ThreadCount, workers_);
    // p is a position in UrlNumbers, not an item number, hence the lookup.
    ParallelForEach(n, workers, [&](std::int64_t p) {
        if (run_.StopRequested)
            return;
        RequestNow(run_, UrlNumbers[static_cast<size_t>(p)]);
    });
}

} // namespace pollinet
