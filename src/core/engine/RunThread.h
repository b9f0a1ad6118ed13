#pragma once

#include "core/engine/ParallelEngines.h"
#include "core/engine/RunContext.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <thread>

namespace pollinet {

// The thread of one run: requests the run's items in list order, or hands them to a parallel
// engine, then ends the run on the UI thread.
class RunThread {
public:
    // Called on the UI thread once the body has ended, as the run's last step: with the message
    // of the error that escaped it, or with nothing after a normal end.
    using CompletionHandler = std::function<void(const std::optional<std::string>& error)>;

    // startPause: a wait before anything else.
    RunThread(RunContext& run, WorkerDefaults workers, std::function<std::uint32_t()> tick,
        std::chrono::milliseconds startPause);
    ~RunThread(); // joins the thread
    RunThread(const RunThread&) = delete;
    RunThread& operator=(const RunThread&) = delete;

    // Raises Error(EThreadError) when the thread cannot be started.
    void start(CompletionHandler onEnded);
    void join();
    std::uint32_t startTick() const { return startTick_; }

private:
    void runThenEnd(const CompletionHandler& onEnded);
    void runBody();
    void runSingleThreaded();
    void runParallel();

    RunContext& run_;
    WorkerDefaults workers_;
    std::function<std::uint32_t()> tick_;
    std::chrono::milliseconds startPause_;
    std::atomic<std::uint32_t> startTick_ { 0 };
    std::thread thread_;
};

} // namespace pollinet
