#include "EngineFixtures.h"

#include "core/engine/ParallelEngines.h"

#include <gtest/gtest.h>

using namespace pollinet;
using namespace pollinet::test;

TEST(Concurrency, pool_sizes_follow_thread_count_and_processors)
{
    auto eight = WorkerDefaults::forProcessors(8);
    EXPECT_EQ(defaultEngineTaskCount(0, eight), 64);
    EXPECT_EQ(defaultEngineTaskCount(10, eight), 10);
    EXPECT_EQ(classicPoolMaximum(0, eight), 200);
    EXPECT_EQ(classicPoolMaximum(10, eight), 10);
    EXPECT_EQ(classicPoolMaximum(4, eight), 200); // below the minimum: refused
    EXPECT_EQ(classicEngineConcurrency(4, 1000, eight), 16);
    EXPECT_EQ(classicEngineConcurrency(10, 1000, eight), 10);
    EXPECT_EQ(classicEngineConcurrency(0, 3, eight), 3);
}

// The largest number of requests in flight at once, seen by the transport.
TEST(Concurrency, engines_never_exceed_their_limits_and_reach_them)
{
    struct Case {
        const char* name;
        bool classic;
        std::int32_t threadCount;
        int items;
        int expectedPeak;
    } cases[] = {
        { "default automatic, 8 processors", false, 0, 200, 64 },
        { "default custom 10", false, 10, 100, 10 },
        { "default custom 1", false, 1, 5, 1 },
        { "classic custom 10", true, 10, 100, 10 },
        { "classic custom 4 is refused: twice the processors", true, 4, 100, 16 },
        { "classic automatic", true, 0, 100, 16 },
        { "classic, three items", true, 0, 3, 3 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EngineHarness e(WorkerDefaults::forProcessors(8));
        for (int i = 0; i < c.items; ++i)
            e.host.items.append(item("http://h.example/" + std::to_string(i)));
        e.transport.holdUntilConcurrent = c.expectedPeak;
        RunOptions options;
        options.multiThreaded = true;
        options.classicEngine = c.classic;
        options.threadCount = c.threadCount;
        e.run(options);
        EXPECT_EQ(e.transport.peakConcurrency(), c.expectedPeak);
        EXPECT_EQ(e.transport.calls().size(), static_cast<size_t>(c.items));
        EXPECT_EQ(e.controller->counters().finishedCount, c.items);
    }
}
