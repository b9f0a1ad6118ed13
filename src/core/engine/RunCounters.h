#pragma once

#include <atomic>
#include <cstdint>

namespace pollinet {

// The four counters of a run; every update is one atomic step.
struct RunCounters {
    std::atomic<std::int64_t> requestingCount { 0 };
    std::atomic<std::int64_t> errorCount { 0 };
    std::atomic<std::int64_t> finishedCount { 0 };
    std::atomic<std::int64_t> totalCount { 0 };

    void reset(std::int64_t total)
    {
        requestingCount = 0;
        errorCount = 0;
        finishedCount = 0;
        totalCount = total;
    }
};

} // namespace pollinet
