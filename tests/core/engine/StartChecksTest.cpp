#include "EngineFixtures.h"

#include "core/common/Error.h"
#include "core/engine/RunController.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

using namespace pollinet;
using namespace pollinet::test;

// Found out at START, not item by item as connections fail: nothing is sent and no status moves.
TEST(StartChecks, threads_the_open_file_limit_cannot_carry_are_refused_before_the_run)
{
    EngineHarness e;
    for (int i = 0; i < 100; ++i)
        e.host.items.append(item("http://h.example/" + std::to_string(i)));
    e.host.items.setAllStatuses(ItemStatus::Ok);
    rlimit saved {};
    ::getrlimit(RLIMIT_NOFILE, &saved);
    rlimit low = saved;
    low.rlim_cur = 200;
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &low), 0);
    RunOptions options;
    options.multiThreaded = true;
    for (int threads : { 64, 20 }) {
        SCOPED_TRACE(threads);
        options.threadCount = threads;
        std::optional<Error> refused;
        e.gate.send([&] {
            try {
                e.controller->start(e.host.items, {}, options);
            } catch (const Error& error) {
                refused = error;
            }
        });
        if (threads == 64) {
            ASSERT_TRUE(refused);
            EXPECT_EQ(refused->kind(), "EThreadError");
            EXPECT_TRUE(refused->message().starts_with("64 threads need up to "))
                << refused->message();
            EXPECT_FALSE(e.controller->isRunning());
            EXPECT_EQ(e.host.statuses(), std::vector<std::string>(100, "OK"));
        } else {
            EXPECT_FALSE(refused) << refused->message();
            e.finish();
            EXPECT_EQ(e.host.statuses(), std::vector<std::string>(100, "OK"));
        }
    }
    ::setrlimit(RLIMIT_NOFILE, &saved);
    EXPECT_EQ(e.transport.calls().size(), 100u); // the second run's only
}

// Continue runs only the items still NEW: the check counts the threads those need.
TEST(StartChecks, continuing_a_run_counts_the_threads_of_the_items_still_new)
{
    EngineHarness e;
    for (int i = 0; i < 100; ++i)
        e.host.items.append(item("http://h.example/" + std::to_string(i)));
    e.host.items.setAllStatuses(ItemStatus::Ok);
    for (size_t row : { 10, 50, 90 })
        e.host.items.setStatusById(e.host.items.idAt(row), ItemStatus::New);
    rlimit saved {};
    ::getrlimit(RLIMIT_NOFILE, &saved);
    rlimit low = saved;
    low.rlim_cur = 200; // too few for 64 threads, as above
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &low), 0);
    RunOptions options;
    options.multiThreaded = true;
    options.threadCount = 64;
    std::optional<Error> refused;
    e.gate.send([&] {
        try {
            e.controller->start(e.host.items, {}, options, RunScope::StillNew);
        } catch (const Error& error) {
            refused = error;
        }
    });
    EXPECT_FALSE(refused) << refused->message();
    if (!refused)
        e.finish();
    ::setrlimit(RLIMIT_NOFILE, &saved);
    EXPECT_EQ(e.transport.calls().size(), 3u);
}
