#pragma once

#include "core/engine/ParallelEngines.h"
#include "core/engine/RunContext.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace pollinet {

// The run thread: requests the positions of positions in order, or hands them to a parallel
// engine, then ends the run on the UI thread.
class RunThread {
public:
    // Called on the UI thread once the body has ended: with the message of the error that escaped
    // it, or with nothing after a normal end.
    using CompletionHandler = std::function<void(const std::optional<std::string>& error)>;

    RunThread(RunContext& run, WorkerDefaults workers, std::function<std::uint32_t()> tick,
        std::function<void()> returnToIdle);
    ~RunThread(); // joins the thread
    RunThread(const RunThread&) = delete;
    RunThread& operator=(const RunThread&) = delete;

    std::vector<std::int64_t> positions;

    void start(CompletionHandler onTerminate);
    void join();
    std::uint32_t startTick() const { return runStartTick_; }

private:
    void runBody();
    void runSingleThreaded();
    void runParallel();

    RunContext& run_;
    WorkerDefaults workers_;
    std::function<std::uint32_t()> tick_;
    std::function<void()> returnToIdle_;
    std::atomic<std::uint32_t> runStartTick_ { 0 };
    std::thread thread_;
};

} // namespace pollinet
