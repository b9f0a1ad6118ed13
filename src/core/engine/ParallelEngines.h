#pragma once

#include <cstdint>
#include <functional>
#include <memory>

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

// One thread's part of a parallelForEach, made on that thread: take() for every position it is
// handed, then finish() once it is handed no more, after an error too.
class ParallelWorker {
public:
    virtual ~ParallelWorker() = default;
    virtual void take(std::int64_t position) = 0;
    virtual void finish() { }
};

// Runs take(p) for every p in 0 .. positions-1 on `workers` threads, each with a worker of its
// own, pulling positions from one shared range; returns when all are done. The first error a
// worker throws stops the handing out of further positions and is rethrown here once every
// thread has finished. A thread that cannot be started does the same with Error(EThreadError).
void parallelForEach(std::int64_t positions, int workers,
    const std::function<std::unique_ptr<ParallelWorker>()>& makeWorker);
// The same with a body that keeps nothing from one position to the next.
void parallelForEach(
    std::int64_t positions, int workers, const std::function<void(std::int64_t)>& body);

} // namespace pollinet
