#include "EngineFixtures.h"

#include "core/common/ErrorKinds.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace pollinet;
using namespace pollinet::test;

namespace {

CallRecord networkFailure()
{
    CallRecord record;
    record.networkFailure = true;
    return record;
}

CallRecord answered(long status)
{
    CallRecord record;
    record.httpStatus = status;
    return record;
}

// Fails the first `times` calls on the network, then answers.
std::function<std::string(const TransportCall&)> resetFirst(int times)
{
    auto seen = std::make_shared<std::atomic<int>>(0);
    return [=](const TransportCall& call) -> std::string {
        if (++*seen > times)
            return "answer";
        call.record->networkFailure = true;
        throw Error(errorkind::Socket, "Connection reset by peer");
    };
}

} // namespace

TEST(Retry, policy_retries_network_failures_and_named_statuses_up_to_its_count)
{
    RetryPolicy policy;
    policy.retries = 2;
    policy.statuses = { 429, 503 };
    struct Case {
        CallRecord record;
        int retriesDone;
        bool retried;
    } cases[] = {
        { networkFailure(), 0, true }, { networkFailure(), 1, true },
        { networkFailure(), 2, false }, { answered(503), 0, true }, { answered(429), 1, true },
        { answered(404), 0, false }, { answered(500), 0, false },
        { CallRecord(), 0, false }, // a failure before anything was sent, such as a bad proxy port
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.record.httpStatus) + " " + std::to_string(c.retriesDone));
        EXPECT_EQ(policy.allowsRetry(c.record, c.retriesDone), c.retried);
    }
    EXPECT_FALSE(RetryPolicy().allowsRetry(networkFailure(), 0)); // off by default
}

TEST(Retry, pause_doubles_for_each_retry_and_jitter_takes_at_most_half)
{
    RetryPolicy policy;
    policy.wait = std::chrono::milliseconds(100);
    struct Case {
        int retry;
        double jitter;
        long milliseconds;
    } cases[] = {
        { 1, 0.0, 100 }, { 2, 0.0, 200 }, { 3, 0.0, 400 }, { 3, 1.0, 200 }, { 3, 0.5, 300 },
        { 200, 0.0, 24L * 3600 * 1000 }, // no overflow: a day at most
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.retry);
        EXPECT_EQ(policy.pauseBefore(c.retry, c.jitter).count(), c.milliseconds);
    }
}

TEST(Retry, run_sends_again_logs_each_retry_and_takes_the_next_proxy_each_time)
{
    EngineHarness e;
    e.host.items.append(item("http://h.example/a"));
    e.host.proxyEditor = { "p1.example:1", "p2.example:2", "p3.example:3" };
    e.transport.respond = resetFirst(2);
    RunOptions options;
    options.retry.retries = 3;
    options.retry.wait = std::chrono::milliseconds(1);
    options.reportItems = true;
    e.run(options);

    auto calls = e.transport.calls();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].proxy.host, "p1.example");
    EXPECT_EQ(calls[1].proxy.host, "p2.example");
    EXPECT_EQ(calls[2].proxy.host, "p3.example");
    EXPECT_EQ(e.host.statuses(), std::vector<std::string> { "OK" });
    ASSERT_EQ(e.host.errorLog.size(), 2u);
    EXPECT_NE(
        e.host.errorLog[0].find(" (Retry 1 of 3) http://h.example/a  Connection reset by peer"),
        std::string::npos)
        << e.host.errorLog[0];
    EXPECT_NE(e.host.errorLog[1].find(" (Retry 2 of 3) "), std::string::npos);
    ASSERT_EQ(e.host.reports.size(), 1u);
    EXPECT_EQ(e.host.reports[0].retries, 2);
    EXPECT_EQ(e.host.reports[0].proxy.host, "p3.example");
    EXPECT_EQ(e.controller->counters().finishedCount, 1);
    EXPECT_EQ(e.controller->counters().errorCount, 0);
}

TEST(Retry, stop_during_a_retry_pause_ends_the_item_failed_without_sending_again)
{
    EngineHarness e;
    e.host.items.append({ item("http://h.example/a"), item("http://h.example/b") });
    std::atomic<int> calls { 0 };
    e.transport.respond = [&](const TransportCall& call) -> std::string {
        ++calls;
        call.record->networkFailure = true;
        throw Error(errorkind::Socket, "Connection reset by peer");
    };
    RunOptions options;
    options.delayMs = 0;
    options.retry.retries = 5;
    options.retry.wait = std::chrono::hours(1);
    e.start(options);
    e.stopOnceCalled(calls);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(e.host.statuses(), (std::vector<std::string> { "FAILED", "NEW" }));
}
