#pragma once

#include "core/common/Error.h"
#include "core/engine/RunController.h"
#include "core/engine/RunGate.h"
#include "core/engine/SerialExecutor.h"
#include "core/transport/Transport.h"
#include "core/urllist/UrlItemList.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace pollinet::test {

enum class Verb { Get, Post, Head };

struct TransportCall {
    Verb method;
    std::string url;
    ProxyFields proxy;
    std::vector<std::string> formFields;
    std::string userAgent;
    CallRecord* record = nullptr; // the caller's, valid during the call
};

// A transport that answers at once (or as `respond` says) and remembers every call, with the
// largest number of calls that were inside it at the same time.
class FakeTransport final : public Transport {
public:
    // Throw pollinet::Error from it to make a request fail.
    std::function<std::string(const TransportCall&)> respond
        = [](const TransportCall& call) { return "body of " + call.url; };
    // When set, calls wait until this many have been inside at once (bounded by a timeout), so
    // the peak shows the engine's true limit rather than a scheduling accident.
    int holdUntilConcurrent = 0;

    std::string httpGet(
        const std::string& url, const ProxyFields& proxy, const CallSettings& settings) override;
    std::string httpPost(const std::string& url, const ProxyFields& proxy,
        const std::vector<std::string>& formFields, const CallSettings& settings) override;
    std::string httpHead(
        const std::string& url, const ProxyFields& proxy, const CallSettings& settings) override;

    std::vector<TransportCall> calls() const;
    int peakConcurrency() const;

private:
    std::string handle(TransportCall call);

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<TransportCall> calls_; // guarded by mutex_
    int inside_ = 0; // guarded by mutex_
    int peak_ = 0; // guarded by mutex_
};

// The front end of a test: owns the items and records everything the run tells it, as a window
// would show it (the status bar's texts, the beep, the START button coming back). Every method
// runs on the executor thread; read the records after the run has ended.
class RecordingHost final : public RunEvents {
public:
    UrlItemList items;
    std::vector<std::string> proxyEditor;
    OutputChoice output;

    std::vector<std::string> statusTexts;
    std::vector<std::string> errorLog;
    std::vector<std::string> errorBoxes;
    std::vector<int> waits;
    struct ShownResult {
        std::string text, url, proxy;
    };
    std::vector<ShownResult> resultsWindows;
    int beeps = 0;
    int timerStarts = 0;
    int timerStops = 0;
    int buttonRestores = 0;
    int droppedStatuses = 0;
    std::vector<ItemReport> reports;

    void runStarted(bool multiThreaded) override
    {
        if (multiThreaded)
            ++timerStarts;
    }
    void progressChanged(const std::string& text) override { statusTexts.push_back(text); }
    void itemStatusChanged(ItemId item, ItemStatus status) override
    {
        if (!items.setStatusById(item, status))
            ++droppedStatuses;
    }
    void errorLogged(const std::string& line) override { errorLog.push_back(line); }
    void itemReported(const ItemReport& report) override { reports.push_back(report); }
    void runFinished(const RunOutcome& outcome) override
    {
        if (outcome.error)
            errorBoxes.push_back(*outcome.error);
        else
            ++beeps;
        ++timerStops;
        statusTexts.push_back(outcome.elapsedText);
        ++buttonRestores;
    }
    std::optional<std::string> proxyLine(std::int32_t index) override
    {
        if (index < 0 || static_cast<size_t>(index) >= proxyEditor.size())
            return std::nullopt;
        return proxyEditor[static_cast<size_t>(index)];
    }
    OutputChoice outputChoice() override { return output; }
    void waitResponsively(std::int32_t milliseconds) override { waits.push_back(milliseconds); }
    void resultToShow(const std::string& text, const std::string& urlLabel,
        const std::string& proxyLabel) override
    {
        resultsWindows.push_back({ text, urlLabel, proxyLabel });
    }
    void errorToShow(const std::string& message) override { errorBoxes.push_back(message); }

    std::vector<std::string> statuses() const;
};

// One engine with its UI thread, ready to run the host's list.
class EngineHarness {
public:
    explicit EngineHarness(WorkerDefaults workers = WorkerDefaults::forProcessors(8));
    ~EngineHarness();

    // START as a front end does it, then waits for the end of the run.
    void run(RunOptions options);
    // START only; the run goes on.
    void start(RunOptions options, RunScope scope = RunScope::EveryItem);
    void finish();
    // Waits (up to 5 s) until the transport was called, then presses STOP and waits for the end.
    void stopOnceCalled(const std::atomic<int>& calls);

    SerialExecutor ui;
    // The test's way to the UI thread, for what a user does there (the run has a gate of its own).
    RunGate gate { ui };
    RecordingHost host;
    FakeTransport transport;
    LiveSwitches switches;
    LocaleInfo locale;
    std::function<std::uint32_t()> tick; // the system's tick when empty
    std::unique_ptr<RunController> controller;
};

UrlItem item(const std::string& url);

// Returns once every step handed to the UI thread before the call has run.
void drain(UiDispatcher& ui);

} // namespace pollinet::test
