/*
 * Checks the limit on request starts per host, first in HostRateLimiter alone and then in a whole
 * run. The limiter tests pass in made-up times and compare the start times that reserve returns,
 * so they sleep for nothing and give the same result on a slow machine. The last test uses the
 * real clock, with a spacing long enough that only one request can start before STOP.
 */
#include "EngineFixtures.h"

#include "core/engine/HostRateLimiter.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <atomic>
#include <thread>

using namespace pollinet;
using namespace pollinet::test;
using namespace std::chrono_literals;

// A start is the later of now and the host's previous start plus 20 ms. The fourth request for
// a.example comes at 5 ms but gets 60, after 0, 20 and 40. At 500 ms its next slot, 80, is long
// past, so it starts at once; the unused time earns no burst, and the next request gets 520.
TEST(HostRate, limiter_spaces_each_host_on_its_own_and_a_quiet_host_starts_at_once)
{
    HostRateLimiter limiter(50); // one start every 20 ms
    const auto t0 = HostRateLimiter::Clock::time_point() + 1h;
    struct Step {
        const char* host;
        std::chrono::milliseconds now;
        std::chrono::milliseconds start;
    } steps[] = {
        { "a.example", 0ms, 0ms },
        { "a.example", 0ms, 20ms },
        { "a.example", 1ms, 40ms },
        { "b.example:8080", 1ms, 1ms },
        { "b.example", 1ms, 1ms }, // another port, another host
        { "a.example", 5ms, 60ms },
        { "a.example", 500ms, 500ms }, // quiet long enough
        { "a.example", 500ms, 520ms },
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(std::string(step.host) + " at " + std::to_string(step.now.count()));
        EXPECT_EQ(limiter.reserve(step.host, t0 + step.now) - t0, step.start);
    }
}

// All requests come at the same moment, so 0 ms means a host seen for the first time and each
// further 20 ms a host recognised again. The dots are dropped before the port is considered, as in
// "LocalHost.:8080", and more than one may trail. The colons inside "[::1]" are not taken for a
// port.
TEST(HostRate, limiter_takes_one_host_whatever_the_case_of_its_name_or_a_trailing_dot)
{
    HostRateLimiter limiter(50); // one start every 20 ms
    const auto t0 = HostRateLimiter::Clock::time_point() + 1h;
    struct Step {
        const char* host;
        std::chrono::milliseconds start;
    } steps[] = {
        { "localhost:8080", 0ms },
        { "LOCALHOST:8080", 20ms },
        { "LocalHost.:8080", 40ms },
        { "localhost", 0ms }, // another port
        { "localhost.", 20ms },
        { "[::1]:8080", 0ms },
        { "[::1]", 0ms },
        { "[::1]:8080", 20ms },
        { "Example.COM..", 0ms },
        { "example.com", 20ms },
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.host);
        EXPECT_EQ(limiter.reserve(step.host, t0) - t0, step.start);
    }
}

// The spacing is one second divided by the rate, which for 1e-300 would overflow the clock's
// duration. Rates below LowestRate therefore get its spacing of 1000 s, and still count as
// limiting, unlike zero.
TEST(HostRate, limiter_at_the_lowest_rate_and_below_spaces_starts_by_a_thousand_seconds)
{
    for (double rate : { HostRateLimiter::LowestRate, 1e-10, 1e-300 }) {
        SCOPED_TRACE(rate);
        HostRateLimiter limiter(rate);
        EXPECT_TRUE(limiter.limits());
        const auto t0 = HostRateLimiter::Clock::time_point() + 1h;
        limiter.reserve("a.example", t0);
        EXPECT_EQ(limiter.reserve("a.example", t0) - t0, 1000s);
    }
}

// Zero and negative rates switch the limit off: the same moment is returned however often a host
// asks.
TEST(HostRate, limiter_without_a_rate_answers_now)
{
    for (double rate : { 0.0, -3.0 }) {
        HostRateLimiter limiter(rate);
        EXPECT_FALSE(limiter.limits());
        const auto now = HostRateLimiter::Clock::time_point() + 5s;
        EXPECT_EQ(limiter.reserve("a.example", now), now);
        EXPECT_EQ(limiter.reserve("a.example", now), now);
    }
}

// One start per second. The busy host holds a start at 10 s, so although 5000 other hosts come in
// at an earlier time, its entry must survive: asked at 2 s, it gets 11 s. Host h1 was due again at
// 1 s, so at 5 s it starts at once whether or not it is still remembered.
TEST(HostRate, limiter_forgets_idle_hosts_but_keeps_waiting_ones)
{
    HostRateLimiter limiter(1);
    const auto t0 = HostRateLimiter::Clock::time_point() + 1h;
    limiter.reserve("busy.example", t0 + 10s);
    for (int i = 0; i < 5000; ++i)
        limiter.reserve("h" + std::to_string(i) + ".example", t0);
    EXPECT_EQ(limiter.reserve("busy.example", t0 + 2s) - t0, 11s);
    EXPECT_EQ(limiter.reserve("h1.example", t0 + 5s) - t0, 5s);
}

TEST(HostRate, stop_while_waiting_for_a_start_leaves_the_items_new)
{
    EngineHarness e;
    for (int i = 0; i < 4; ++i)
        e.host.items.append(item("http://same.example/" + std::to_string(i)));
    std::atomic<int> calls { 0 };
    e.transport.respond = [&](const TransportCall&) {
        ++calls;
        return std::string("answer");
    };
    RunOptions options;
    options.multiThreaded = true;
    options.threadCount = 4;
    // Four workers share one host, so the first starts at once and the others are given 10, 20 and
    // 30 s. stopOnceCalled waits at most 5 s for the first call, so STOP arrives while those three
    // are still waiting.
    options.perHostRate = 0.1; // one start every 10 s
    e.start(options);
    e.stopOnceCalled(calls);
    EXPECT_EQ(calls, 1);
    // Whichever worker took the first start, its item alone was requested.
    auto statuses = e.host.statuses();
    EXPECT_EQ(std::count(statuses.begin(), statuses.end(), "OK"), 1);
    EXPECT_EQ(std::count(statuses.begin(), statuses.end(), "NEW"), 3);
    // Items that were waiting for their start must not stay counted as being requested.
    EXPECT_EQ(e.controller->counters().requestingCount, 0);
}
