#include "ScaleRunnerFixture.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>

using namespace pollinet::test;

namespace {

// Answers with `first` to the first `times` requests, then with 200 "ok".
FixtureHandler failingFirst(int times, FixtureResponse first)
{
    auto seen = std::make_shared<std::atomic<int>>(0);
    return [=](const RecordedRequest&) {
        return ++*seen <= times ? first : FixtureResponse::withText("ok");
    };
}

size_t countOf(const std::string& text, const std::string& part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

} // namespace

TEST_F(ScaleRunner, network_failures_are_retried_as_asked_and_statuses_only_when_named)
{
    const auto reset = FixtureResponse::connectionReset();
    const auto unavailable = FixtureResponse::withStatus(503, "Service Unavailable");
    struct Case {
        const char* name;
        FixtureHandler handler;
        std::vector<std::string> flags;
        std::string status;
        size_t requests;
        size_t retryLines;
    } cases[] = {
        { "two resets, two retries", failingFirst(2, reset), { "--retries", "2" }, "OK", 3, 2 },
        { "two resets, one retry", failingFirst(2, reset), { "--retries", "1" }, "FAILED", 2, 1 },
        { "two resets, no retries", failingFirst(2, reset), {}, "FAILED", 1, 0 },
        { "two resets, two retries, OpenSSL v3", failingFirst(2, reset),
            { "--retries", "2", "--openssl", "3" }, "OK", 3, 2 },
        { "404 is an answer", failingFirst(9, FixtureResponse::withStatus(404, "Not Found")),
            { "--retries", "3" }, "FAILED", 1, 0 },
        { "503 named", failingFirst(2, unavailable),
            { "--retries", "2", "--retry-status", "429,503" }, "OK", 3, 2 },
        { "503 not named", failingFirst(2, unavailable), { "--retries", "2" }, "FAILED", 1, 0 },
    };
    int round = 0;
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = "/flaky" + std::to_string(++round);
        server.route(path, c.handler);
        auto file = list({ server.url(path) + ",k,v" });
        std::vector<std::string> arguments = c.flags;
        arguments.insert(arguments.end(),
            { "--retry-wait", "1", "--show-errors", "off", "--error-log",
                dir.file(path.substr(1) + ".log"), "--jsonl", dir.file("out.jsonl"), file });
        auto result = run(arguments);
        EXPECT_EQ(result.out, c.status + "\t" + server.url(path) + "\n") << result.err;
        EXPECT_EQ(targetCounts()[path + "?k=v"], static_cast<int>(c.requests));
        std::string log = readFile(dir.file(path.substr(1) + ".log"));
        EXPECT_EQ(countOf(log, " (Retry "), c.retryLines) << log;
        EXPECT_EQ(countOf(log, " (Error) "), c.status == "FAILED" ? 1u : 0u) << log;
        if (c.retryLines > 0) {
            EXPECT_NE(log.find(" (Retry 1 of " + c.flags[1] + ") " + server.url(path) + " k=v "),
                std::string::npos)
                << log;
        }
        EXPECT_EQ(pythonJsonLines(dir.file("out.jsonl"), "o['retries']"),
            std::vector<std::string> { std::to_string(c.retryLines) });
    }
}

TEST_F(ScaleRunner, per_host_rate_spaces_one_hosts_requests_while_another_host_goes_on)
{
    // 200 requests to each of two hosts at 50 a second each take about 4 s; were the limit
    // shared, they would take 8 s. Checked loosely, by when the servers received them.
    constexpr int PerHost = 200;
    FixtureHttpServer other;
    for (auto* s : { &server, &other })
        s->route("/r", [](const RecordedRequest&) { return FixtureResponse::withText("ok"); });
    std::vector<std::string> lines;
    for (int i = 0; i < PerHost; ++i) {
        lines.push_back(server.url("/r") + ",n," + std::to_string(i));
        lines.push_back(other.url("/r") + ",n," + std::to_string(i));
    }
    auto result
        = run({ "--threads", "32", "--per-host-rate", "50", "--action", "none", list(lines) });
    EXPECT_EQ(result.status, 0) << result.err;

    using Seconds = std::chrono::duration<double>;
    auto spanOf = [](const FixtureHttpServer& s) {
        auto requests = s.requests();
        auto [first, last] = std::minmax_element(requests.begin(), requests.end(),
            [](const auto& a, const auto& b) { return a.receivedAt < b.receivedAt; });
        return std::make_pair(first->receivedAt, last->receivedAt);
    };
    ASSERT_EQ(server.requestCount(), static_cast<size_t>(PerHost));
    ASSERT_EQ(other.requestCount(), static_cast<size_t>(PerHost));
    auto [firstA, lastA] = spanOf(server);
    auto [firstB, lastB] = spanOf(other);
    for (double span : { Seconds(lastA - firstA).count(), Seconds(lastB - firstB).count() }) {
        EXPECT_GT(span, 3.0);
        EXPECT_LT(span, 7.0);
    }
    EXPECT_LT(Seconds(std::max(lastA, lastB) - std::min(firstA, firstB)).count(), 7.0);
}
