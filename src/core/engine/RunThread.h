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
    // Called on the UI thread once the body has ended: with the message of the error that escaped
    // it, or with nothing after a normal end (the run's own end steps have run then).
    using CompletionHandler = std::function<void(const std::optional<std::string>& error)>;

    // startPause: a wait before anything else; finishRun: the last step of a normal end, sent to
    // the UI thread.
    RunThread(RunContext& run, WorkerDefaults workers, std::function<std::uint32_t()> tick,
        std::chrono::milliseconds startPause, std::function<void()> finishRun);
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
    std::function<void()> finishRun_;
    std::atomic<std::uint32_t> startTick_ { 0 };
    std::thread thread_;
};

} // namespace pollinet
