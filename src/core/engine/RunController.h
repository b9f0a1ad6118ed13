#pragma once

#include "core/common/LiveSwitches.h"
#include "core/common/LocaleInfo.h"
#include "core/engine/ParallelEngines.h"
#include "core/engine/ProxySelection.h"
#include "core/engine/RunHost.h"
#include "core/engine/RunOptions.h"
#include "core/engine/UiDispatcher.h"
#include "core/transport/Transport.h"
#include "core/urllist/UrlItemList.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace pollinet {

class RunThread;
struct RunContext;

// Runs over the item list, one run at a time, for a front end. Lives on the UI thread and keeps
// what outlasts a run: the stop flag, the counters the status timer shows, the proxy rotation.
class RunController {
public:
    struct Environment {
        UiDispatcher& ui;
        RunHost& host;
        Transport& http;
        const LiveSwitches& switches;
        const LocaleInfo& locale;
        WorkerDefaults workers = WorkerDefaults::ofThisMachine();
        std::function<std::uint32_t()> tick; // the 32-bit millisecond tick; the system's when empty
    };

    explicit RunController(Environment environment);
    // Stops a run still going and waits for it. Must not run on the UI thread while a run needs
    // it; front ends stop and drain the run first.
    ~RunController();

    // Starts the run thread over `items` (the run's own copy, in list order). The front end has
    // done the checks, reset the statuses and removed blank proxy lines. UI thread.
    void start(RunOptions options, std::vector<RunItem> items);
    // STOP: positions not yet started are passed over.
    void stop() { stopRequested = true; }
    bool isRunning() const { return running_; }
    // The message of the error that ended the last run, if one did. UI thread.
    const std::optional<std::string>& runError() const { return runError_; }
    // Waits for the run thread to end (not on the UI thread).
    void waitForEnd();

    const RunCounters& counters() const { return counters_; }
    // The text the status timer shows every 100 ms during a parallel run.
    std::string multiThreadStatusText() const;

    std::atomic<bool> stopRequested { false };

private:
    void returnToIdle();
    void onRunThreadEnded(const std::optional<std::string>& error);

    Environment env_;
    RunCounters counters_;
    ProxyRotation proxies_;
    std::unique_ptr<RunContext> run_;
    std::unique_ptr<RunThread> requester_;
    std::atomic<bool> running_ { false };
    std::optional<std::string> runError_;
};

// START's check of the result directory for the chosen action: the text of the box to show when
// it cannot be written, nothing when the run may go on. An empty directory raises
// "Unable to create directory".
std::optional<std::string> checkOutputDirectory(const OutputChoice& choice);

} // namespace pollinet
