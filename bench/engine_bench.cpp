// Drives whole runs through the default engine over a transport that answers at once, so what is
// measured is the engine's own cost per item: the per-item request with its blocking UI steps.
#include "core/engine/RunController.h"
#include "core/engine/RunGate.h"
#include "core/engine/SerialExecutor.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <sys/resource.h>

using namespace pollinet;

namespace {

// Each answer is a constant built on the spot: URL, proxy, form data and settings are ignored, so
// the answer is the same for every item and no request can fail or wait.
class InstantTransport final : public Transport {
public:
    std::string httpGet(const std::string&, const ProxyFields&, const CallSettings&) override
    {
        return "<html><body>ok</body></html>";
    }
    std::string httpPost(const std::string&, const ProxyFields&, const std::vector<std::string>&,
        const CallSettings&) override
    {
        return "";
    }
    std::string httpHead(const std::string&, const ProxyFields&, const CallSettings&) override
    {
        return "";
    }
};

// Stands in for the window: of the run's events only two have an effect, a status change, written
// to the list, and the end of the run, which releases main. The questions get empty answers, and
// waitResponsively returns without waiting.
class QuietHost final : public RunEvents {
public:
    UrlItemList items;
    // Fulfilled by runFinished. A promise takes its value only once and a second set_value throws,
    // so one host serves one run.
    std::promise<void> ended;

    void runStarted(bool) override { }
    void progressChanged(const std::string&) override { }
    void itemStatusChanged(ItemId item, ItemStatus status) override
    {
        items.setStatusById(item, status);
    }
    void errorLogged(const std::string&) override { }
    void runFinished(const RunOutcome&) override { ended.set_value(); }
    std::optional<std::string> proxyLine(std::int32_t) override { return std::nullopt; }
    OutputChoice outputChoice() override { return {}; }
    void waitResponsively(std::int32_t) override { }
    void resultToShow(const std::string&, const std::string&, const std::string&) override { }
    void errorToShow(const std::string&) override { }
};

} // namespace

int main(int argc, char** argv)
{
    const int items = argc > 1 ? std::atoi(argv[1]) : 100000;
    const int tasks = argc > 2 ? std::atoi(argv[2]) : 64;

    SerialExecutor ui;
    QuietHost host;
    InstantTransport transport;
    LiveSwitches switches;
    LocaleInfo locale;
    for (int i = 0; i < items; ++i)
        host.items.append(UrlItem { .status = ItemStatus::New,
            .url = "http://bench.example/page/" + std::to_string(i),
            .keys = { "q" },
            .values = { "value " + std::to_string(i) },
            .regex = {} });
    RunController controller(
        { .ui = ui, .events = host, .http = transport, .switches = switches, .locale = locale });
    RunOptions options;
    options.multiThreaded = true;
    options.threadCount = tasks;

    auto begin = std::chrono::steady_clock::now();
    RunGate(ui).send([&] { controller.start(host.items, {}, options); });
    host.ended.get_future().wait();
    auto seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    controller.waitForEnd();

    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("items: %d  tasks: %d  finished: %lld\n", items, tasks,
        static_cast<long long>(controller.counters().finishedCount.load()));
    std::printf("%.0f items/s  (%.3f s)  peak memory %.1f MB\n", items / seconds, seconds,
        usage.ru_maxrss / 1024.0);
    return controller.counters().finishedCount == items ? 0 : 1;
}
