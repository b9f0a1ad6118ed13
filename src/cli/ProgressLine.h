#pragma once

#include "core/engine/RunCounters.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace pollinet::cli {

// A live line on standard error while the run goes: done / total, failed, requests per second
// and the time left. Shown only when standard error is a terminal.
class ProgressLine {
public:
    explicit ProgressLine(const RunCounters& counters);
    ~ProgressLine(); // stops and clears the line

private:
    void loop();
    void draw(double elapsedSeconds);

    const RunCounters& counters_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false; // guarded by mutex_
    std::thread thread_;
};

} // namespace pollinet::cli
