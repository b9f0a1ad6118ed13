/*
 * Checks when a failed call may be sent again, how long the pause before it lasts, and how a whole
 * run applies both. The first tests ask RetryPolicy directly with handmade CallRecords, and the
 * last two run an EngineHarness whose responder fails on the network. The policy decides from the
 * record and not from the error thrown, so a responder must fill in the record before it throws.
 */
#include "EngineFixtures.h"

#include "core/common/ErrorKinds.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace pollinet;
using namespace pollinet::test;

namespace {

// requestSent is left at its default, so this stands for a call that failed before it went out,
// which even a POST may repeat.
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
    // Copies of the returned function share this counter through the pointer, so they count calls
    // together. It is atomic so that workers may call at the same time.
    auto seen = std::make_shared<std::atomic<int>>(0);
    return [=](const TransportCall& call) -> std::string {
        // The increment comes first and gives the number of this call: with times = 2, calls 1 and
        // 2 fail and call 3 answers.
        if (++*seen > times)
            return "answer";
        // Without this mark the failure would look like one from before anything was sent, which
        // the policy does not retry.
        call.record->networkFailure = true;
        throw Error(errorkind::Socket, "Connection reset by peer");
    };
}

} // namespace

TEST(Retry, policy_retries_network_failures_and_named_statuses_up_to_its_count)
{
    RetryPolicy policy;
    // The count limits repeats, not sends: with 2, a call is allowed after 0 or 1 retries and
    // refused after 2, which makes three sends at most.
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
        EXPECT_EQ(policy.allowsRetry(c.record, c.retriesDone, HttpMethod::Get), c.retried);
    }
    EXPECT_FALSE(RetryPolicy().allowsRetry(networkFailure(), 0, HttpMethod::Get)); // off by default
}

TEST(Retry, post_that_may_have_reached_the_server_is_retried_only_when_asked)
{
    CallRecord refused = networkFailure(); // never left: safe to send again
    CallRecord dropped = networkFailure(); // sent, then the connection went
    // Once the request has gone out, the server may have acted on it, and sending a POST again
    // could do the same thing twice.
    dropped.requestSent = true;
    // An answer proves that the request arrived, so a POST is held back here although 503 is among
    // the statuses to retry.
    CallRecord busy = answered(503);
    busy.requestSent = true;
    struct Case {
        const char* name;
        CallRecord record;
        HttpMethod method;
        bool retryPost;
        bool retried;
    } cases[] = {
        { "refused POST", refused, HttpMethod::Post, false, true },
        { "dropped POST", dropped, HttpMethod::Post, false, false },
        { "dropped POST, retryPost", dropped, HttpMethod::Post, true, true },
        { "503 to a POST", busy, HttpMethod::Post, false, false },
        { "503 to a POST, retryPost", busy, HttpMethod::Post, true, true },
        { "dropped GET", dropped, HttpMethod::Get, false, true },
        { "dropped HEAD", dropped, HttpMethod::Head, false, true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RetryPolicy policy;
        policy.retries = 1;
        policy.statuses = { 503 };
        policy.retryPost = c.retryPost;
        EXPECT_EQ(policy.allowsRetry(c.record, 0, c.method), c.retried);
    }
}

TEST(Retry, retry_after_of_a_429_or_503_sets_the_pause_up_to_the_longest_server_wait)
{
    using std::chrono::milliseconds;
    RetryPolicy policy;
    policy.wait = milliseconds(100);
    policy.longestServerWait = milliseconds(60000);
    struct Case {
        long status;
        // An unset value differs from zero: zero means to send again at once, while unset falls
        // back to the policy's own doubling, 100 ms and then 200 ms.
        std::optional<milliseconds> retryAfter;
        milliseconds pause;
    } cases[] = {
        { 503, milliseconds(5000), milliseconds(5000) }, { 429, milliseconds(0), milliseconds(0) },
        { 429, milliseconds(3600000), milliseconds(60000) }, // capped
        { 503, std::nullopt, milliseconds(200) }, // the doubling of retry 2
        { 500, milliseconds(5000), milliseconds(200) }, // only 429 and 503 ask for a wait
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        CallRecord record = answered(c.status);
        record.retryAfter = c.retryAfter;
        // The record is asked about retry 2 with no jitter, so the expected pause is exact.
        EXPECT_EQ(policy.pauseAfter(record, 2, 0.0), c.pause);
    }
}

TEST(Retry, pause_doubles_for_each_retry_and_jitter_takes_at_most_half)
{
    RetryPolicy policy;
    policy.wait = std::chrono::milliseconds(100);
    // The pause is the wait doubled for each retry after the first, less up to half of it for
    // jitter. Retry 3 gives 100 * 4 = 400 ms, jitter 1.0 takes half and leaves 200, and jitter 0.5
    // takes a quarter and leaves 300.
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
    // Two failures stay within the three retries allowed, so the item must end OK on its third
    // send.
    e.transport.respond = resetFirst(2);
    RunOptions options;
    options.retry.retries = 3;
    options.retry.wait = std::chrono::milliseconds(1);
    options.reportItems = true;
    e.run(options);

    auto calls = e.transport.calls();
    ASSERT_EQ(calls.size(), 3u);
    // Each send takes a proxy of its own, so a retry does not depend on the proxy that has just
    // failed.
    EXPECT_EQ(calls[0].proxy.host, "p1.example");
    EXPECT_EQ(calls[1].proxy.host, "p2.example");
    EXPECT_EQ(calls[2].proxy.host, "p3.example");
    EXPECT_EQ(e.host.statuses(), std::vector<std::string> { "OK" });
    ASSERT_EQ(e.host.errorLog.size(), 2u);
    // Other text stands before this part of the log line, so the test searches for it instead of
    // comparing the whole line.
    EXPECT_NE(
        e.host.errorLog[0].find(" (Retry 1 of 3) http://h.example/a  Connection reset by peer"),
        std::string::npos)
        << e.host.errorLog[0];
    EXPECT_NE(e.host.errorLog[1].find(" (Retry 2 of 3) "), std::string::npos);
    ASSERT_EQ(e.host.reports.size(), 1u);
    // Only sends after the first count as retries, so three calls make 2. The proxy reported is
    // that of the last send.
    EXPECT_EQ(e.host.reports[0].retries, 2);
    EXPECT_EQ(e.host.reports[0].proxy.host, "p3.example");
    EXPECT_EQ(e.controller->counters().finishedCount, 1);
    // Failures that a later retry makes good are logged but not counted as errors.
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
    // The pause is far longer than a test may last, so the run can end in time only if stop breaks
    // into it.
    options.retry.wait = std::chrono::hours(1);
    // The test has to act while the run is still going, so it uses start here and not run.
    e.start(options);
    e.stopOnceCalled(calls);
    // The interrupted item ends FAILED because its one send did fail, and the second item is never
    // begun.
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(e.host.statuses(), (std::vector<std::string> { "FAILED", "NEW" }));
}
