/*
 * Implements the scripted transport and the harness that let engine tests run without a network.
 * The three HTTP verbs go through one handler, which records and counts the call under a mutex and
 * then answers outside it. The harness starts, stops and destroys the controller on the UI thread
 * through its gate, while the test's thread waits for the run to end.
 */
#include "EngineFixtures.h"

#include "core/common/TickCount.h"
#include "core/engine/ProxySelection.h"

#include <thread>

namespace pollinet::test {

std::string FakeTransport::handle(TransportCall call)
{
    {
        std::unique_lock lock(mutex_);
        calls_.push_back(call);
        ++inside_;
        peak_ = std::max(peak_, inside_);
        changed_.notify_all();
        // Waits for the peak, not the current count, so once the target was reached later calls
        // pass at once. After 5 seconds a call goes on anyway, and a missed target shows as a
        // lower peak.
        if (holdUntilConcurrent > 0)
            changed_.wait_for(
                lock, std::chrono::seconds(5), [&] { return peak_ >= holdUntilConcurrent; });
    }
    // Counts the call out even when respond throws; otherwise later peaks would be too high.
    struct Leave {
        FakeTransport& t;
        ~Leave()
        {
            std::lock_guard lock(t.mutex_);
            --t.inside_;
        }
    } leave { *this };
    // Runs without the lock so that calls can overlap; a respond that changes shared state must
    // guard it itself.
    return respond(call);
}

std::string FakeTransport::httpGet(
    const std::string& url, const ProxyFields& proxy, const CallSettings& settings)
{
    return handle({ Verb::Get, url, proxy, {}, settings.options.userAgent, settings.record });
}

std::string FakeTransport::httpPost(const std::string& url, const ProxyFields& proxy,
    const std::vector<std::string>& formFields, const CallSettings& settings)
{
    return handle(
        { Verb::Post, url, proxy, formFields, settings.options.userAgent, settings.record });
}

std::string FakeTransport::httpHead(
    const std::string& url, const ProxyFields& proxy, const CallSettings& settings)
{
    return handle({ Verb::Head, url, proxy, {}, settings.options.userAgent, settings.record });
}

std::vector<TransportCall> FakeTransport::calls() const
{
    std::lock_guard lock(mutex_);
    return calls_;
}

int FakeTransport::peakConcurrency() const
{
    std::lock_guard lock(mutex_);
    return peak_;
}

std::vector<std::string> RecordingHost::statuses() const
{
    std::vector<std::string> words;
    for (size_t row = 0; row < items.size(); ++row)
        words.emplace_back(statusWord(items.status(row)));
    return words;
}

// The tick member is looked up at each call, so a test may set it after construction.
EngineHarness::EngineHarness(WorkerDefaults workers)
    : controller(std::make_unique<RunController>(RunController::Environment { .ui = ui,
        .events = host,
        .http = transport,
        .switches = switches,
        .locale = locale,
        .workers = workers,
        .tick = [this] { return tick ? tick() : tickCount32(); } }))
{
}

EngineHarness::~EngineHarness()
{
    // The controller goes on the UI thread, as a window's does.
    gate.send([&] { controller.reset(); });
}

void EngineHarness::start(RunOptions options, RunScope scope)
{
    gate.send([&] {
        host.proxyEditor = controller->start(host.items, host.proxyEditor, options, scope);
    });
}

void EngineHarness::finish()
{
    controller->waitForEnd();
}

void EngineHarness::stopOnceCalled(const std::atomic<int>& calls)
{
    // At most 500 waits of 10 ms; STOP is pressed even if no call came.
    for (int i = 0; i < 500 && calls == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    gate.send([this] { controller->stop(); });
    finish();
}

void EngineHarness::run(RunOptions options)
{
    start(std::move(options));
    finish();
}

UrlItem item(const std::string& url)
{
    UrlItem record;
    record.status = ItemStatus::New;
    record.url = url;
    return record;
}

void drain(UiDispatcher& ui)
{
    RunGate(ui).send([] {});
}

} // namespace pollinet::test
