#pragma once

#include "core/runreport/RunRecordTable.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace pollinet {

// A host's figures in a summary.
struct HostFigures {
    std::string host;
    std::int64_t requests = 0;
    std::int64_t failed = 0;
    std::uint32_t meanMs = 0;
    std::uint32_t maxMs = 0;
};

// What a run came to, worked out once from its records, for every front end alike.
struct RunSummary {
    static constexpr size_t HostsShown = 5;
    static constexpr size_t HistogramBuckets = 20;

    bool stopped = false; // by STOP, else it went through (or ended on an error)
    std::int64_t items = 0; // the run's items
    std::int64_t ok = 0;
    std::int64_t failed = 0;
    std::int64_t notRequested = 0; // still NEW: passed over after STOP, or a blank URL
    // Requested items by the code of their last answer; 0 where no answer came.
    std::map<long, std::int64_t> byCode;
    // The times of the requested items, in milliseconds (nearest rank).
    std::uint32_t p50Ms = 0;
    std::uint32_t p90Ms = 0;
    std::uint32_t p99Ms = 0;
    std::uint32_t maxMs = 0;
    double elapsedSeconds = 0;
    double requestsPerSecond = 0; // requested items over the run's elapsed time
    std::uint64_t bytes = 0; // every body, content coding undone
    std::uint64_t bytesOnWire = 0;
    // The hosts with the longest mean time, and those with the most failures (none without).
    std::vector<HostFigures> slowestHosts;
    std::vector<HostFigures> failingHosts;
    // The times as a histogram: HistogramBuckets buckets of bucketMs each from 0, the last also
    // holding every longer time.
    std::uint32_t bucketMs = 1;
    std::vector<std::int64_t> timeHistogram;
    // Items ended in each second of the run, from its start.
    std::vector<std::int64_t> requestsEachSecond;

    std::int64_t requested() const { return ok + failed; }
};

// elapsedMs: the run's elapsed time as its end told it.
RunSummary summarizeRun(const RunRecordTable& records, std::uint32_t elapsedMs, bool stopped);

// The code of an answer as a summary names it: its number, or "none" where no answer came.
std::string codeWord(long code);

} // namespace pollinet
