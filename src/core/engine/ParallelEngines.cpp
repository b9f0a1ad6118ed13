#include "core/engine/ParallelEngines.h"

#include "core/common/Error.h"
#include "core/common/ErrorKinds.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace pollinet {

int defaultEngineTaskCount(std::int32_t threadCount, const WorkerDefaults& workers)
{
    return threadCount >= 1 ? threadCount : workers.defaultMinWorkerThreads * 8;
}

int classicPoolMaximum(std::int32_t threadCount, const WorkerDefaults& workers)
{
    int maximum = threadCount > 0 ? threadCount : workers.defaultMaxWorkerThreads;
    // With 8 processors, a thread count of 4 is below the minimum of 8, so the result is 200, not
    // 4.
    return maximum < workers.defaultMinWorkerThreads ? workers.defaultMaxWorkerThreads : maximum;
}

int classicEngineConcurrency(
    std::int32_t threadCount, std::int64_t positions, const WorkerDefaults& workers)
{
    // With 8 processors, 100 positions and a thread count of 10 this is 16, and the pool maximum
    // then cuts it to 10.
    std::int64_t limit = std::min<std::int64_t>(2LL * workers.logicalProcessors, positions);
    return static_cast<int>(
        std::min<std::int64_t>(limit, classicPoolMaximum(threadCount, workers)));
}

int parallelThreadCount(bool classicEngine, std::int32_t threadCount, std::int64_t positions,
    const WorkerDefaults& workers)
{
    const int tasks = classicEngine ? classicEngineConcurrency(threadCount, positions, workers)
                                    : defaultEngineTaskCount(threadCount, workers);
    return static_cast<int>(std::min<std::int64_t>(tasks, positions));
}

void parallelForEach(std::int64_t positions, int workers,
    const std::function<std::unique_ptr<ParallelWorker>()>& makeWorker)
{
    int threads = static_cast<int>(std::min<std::int64_t>(workers, positions));
    if (threads <= 0)
        return;
    std::atomic<std::int64_t> next { 0 };
    std::atomic<bool> failed { false };
    std::exception_ptr firstError; // guarded by errorMutex
    std::mutex errorMutex;

    auto noteError = [&] {
        std::lock_guard lock(errorMutex);
        if (!firstError)
            firstError = std::current_exception();
        failed = true;
    };
    auto task = [&] {
        std::unique_ptr<ParallelWorker> worker;
        try {
            worker = makeWorker();
        } catch (...) {
            noteError();
            return;
        }
        while (!failed.load(std::memory_order_relaxed)) {
            std::int64_t p = next.fetch_add(1, std::memory_order_relaxed);
            if (p >= positions)
                break;
            try {
                worker->take(p);
            } catch (...) {
                noteError();
            }
        }
        try {
            worker->finish();
        } catch (...) {
            noteError();
        }
    };
    std::vector<std::thread> pool;
    pool.reserve(static_cast<size_t>(threads));
    std::string startFailure;
    try {
        for (int i = 0; i < threads; ++i)
            pool.emplace_back(task);
    } catch (const std::system_error& error) {
        // The workers that did start finish their bodies in flight and take no more.
        failed = true;
        startFailure = error.what();
    }
    for (auto& thread : pool)
        thread.join();
    if (!startFailure.empty())
        throw Error(errorkind::Thread, "Cannot start a worker thread: " + startFailure);
    if (firstError)
        std::rethrow_exception(firstError);
}

void parallelForEach(
    std::int64_t positions, int workers, const std::function<void(std::int64_t)>& body)
{
    class Body final : public ParallelWorker {
    public:
        explicit Body(const std::function<void(std::int64_t)>& body)
            : body_(body)
        {
        }
        void take(std::int64_t position) override { body_(position); }

    private:
        const std::function<void(std::int64_t)>& body_;
    };
    parallelForEach(positions, workers, [&] { return std::make_unique<Body>(body); });
}

WorkerDefaults WorkerDefaults::ofThisMachine()
{
    // hardware_concurrency may answer 0 when the number is unknown.
    int processors = static_cast<int>(std::thread::hardware_concurrency());
    return forProcessors(processors > 0 ? processors : 1);
}

} // namespace pollinet
