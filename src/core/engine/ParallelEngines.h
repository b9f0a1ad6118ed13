#pragma once

#include <cstdint>
#include <functional>

namespace pollinet {

// The pool sizes recorded once at program start.
struct WorkerDefaults {
    int logicalProcessors = 1;
    int defaultMinWorkerThreads = 1; // the logical processors
    int defaultMaxWorkerThreads = 25; // 25 times that

    static WorkerDefaults forProcessors(int logicalProcessors)
    {
        return { logicalProcessors, logicalProcessors, 25 * logicalProcessors };
    }
    static WorkerDefaults ofThisMachine();
};

// Tasks of the default engine: ThreadCount when 1 or more, else DefaultMinWorkerThreads x 8.
int defaultEngineTaskCount(std::int32_t threadCount, const WorkerDefaults& workers);

// The classic engine's pool maximum: ThreadCount when above 0, else DefaultMaxWorkerThreads; a
// maximum below DefaultMinWorkerThreads is refused and the default maximum stays.
int classicPoolMaximum(std::int32_t threadCount, const WorkerDefaults& workers);

// Bodies the classic engine runs at once: min(2 x logical processors, n, pool maximum).
int classicEngineConcurrency(
    std::int32_t threadCount, std::int64_t positions, const WorkerDefaults& workers);

// The threads a multi-threaded run over `positions` items starts: the tasks of the chosen engine,
// but never more threads than positions.
int parallelThreadCount(bool classicEngine, std::int32_t threadCount, std::int64_t positions,
    const WorkerDefaults& workers);

// Runs body(p) for every p in 0 .. positions-1 on `workers` threads pulling positions from one
// shared range, and returns when all are done. The first error a body throws stops the handing
// out of further positions and is rethrown here once every thread has finished. A worker that
// cannot be started does the same with Error(EThreadError).
void parallelForEach(
    std::int64_t positions, int workers, const std::function<void(std::int64_t)>& body);

} // namespace pollinet
