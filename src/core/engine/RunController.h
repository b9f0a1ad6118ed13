#pragma once

#include "core/common/LocaleInfo.h"
#include "core/engine/LiveSwitches.h"
#include "core/engine/ParallelEngines.h"
#include "core/engine/ProxySelection.h"
#include "core/engine/RunCounters.h"
#include "core/engine/RunEvents.h"
#include "core/engine/RunGate.h"
#include "core/engine/RunOptions.h"
#include "core/engine/UiDispatcher.h"
#include "core/transport/Transport.h"
#include "core/urllist/UrlItemList.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace pollinet {

class RunThread;
struct RunContext;

// Which items a run requests.
enum class RunScope {
    EveryItem, // START: every item, each back to "NEW" first
    StillNew, // Continue: only those still "NEW", the others keeping their statuses
};

// Runs over the item list, one run at a time, for a front end. Lives on the UI thread and keeps
// what outlasts a run: the stop flag, the counters the status timer shows, the proxy rotation.
class RunController {
public:
    struct Environment {
        UiDispatcher& ui;
        RunEvents& events;
        Transport& http;
        const LiveSwitches& switches;
        const LocaleInfo& locale;
        WorkerDefaults workers = WorkerDefaults::ofThisMachine();
        // The 32-bit millisecond tick; the system's when empty.
        std::function<std::uint32_t()> tick = {};
        // A pause before the run thread's first step, so a window can show its STOP state first.
        std::chrono::milliseconds startPause { 0 };
        // The list files' separator, which the "Include URL" texts use too; the locale's when
        // the front end has not chosen one.
        std::optional<char> listSeparator = {};
    };

    explicit RunController(Environment environment);
    // Ends a run still going, safely on the UI thread: STOP, the requests in flight finish, every
    // step of the run still queued or waited for is dropped, and runFinished is not called.
    ~RunController();
    RunController(const RunController&) = delete;
    RunController& operator=(const RunController&) = delete;

    // START, on the UI thread, once the front end's checks have passed: every item back to "NEW",
    // the blank proxy lines removed, the rotation set to the lines left, and the run thread
    // started over the run's own copy of the items. Answers the proxy lines left, for the front
    // end's proxy list. Raises Error(EThreadError), the controller staying idle and the items as
    // they were, when the run's threads could not have their connections (too few file
    // descriptors), and the controller staying idle when the run thread cannot be started.
    // With RunScope::StillNew (Continue) only the items still "NEW" are requested and every
    // other status stays as it is.
    std::vector<std::string> start(UrlItemList& items, const std::vector<std::string>& proxyLines,
        RunOptions options, RunScope scope = RunScope::EveryItem);
    // The items of the run going, in the order its reports number them.
    UrlItemSnapshot runItems() const;
    // STOP: items not yet started are passed over.
    void stop() { stopRequested_ = true; }
    // Kept after a run until the next START.
    bool stopRequested() const { return stopRequested_; }
    bool isRunning() const { return running_; }
    // The message of the error that ended the last run, if one did. UI thread.
    const std::optional<std::string>& runError() const { return runError_; }
    // Waits until the run has ended and its last step has run. Not on the UI thread.
    void waitForEnd();

    const RunCounters& counters() const { return counters_; }
    // The text the status timer shows every 100 ms during a parallel run.
    std::string multiThreadStatusText() const;

private:
    void finishRun();
    void onRunThreadEnded(const std::optional<std::string>& error);

    Environment env_;
    RunGate gate_;
    RunCounters counters_;
    ProxyRotation proxies_;
    std::atomic<bool> stopRequested_ { false };
    std::unique_ptr<RunContext> run_;
    std::unique_ptr<RunThread> thread_;
    std::atomic<bool> running_ { false };
    std::optional<std::string> runError_;
    std::mutex endMutex_;
    std::condition_variable ended_;
};

} // namespace pollinet
