/*
 * Checks when pollinet-run sends a request again, how long it waits before that and how a rate per
 * host spaces the requests. Routes on a local server fail in a set way, and the outcome is read
 * from three sides: the requests the server received, the "(Retry" lines of the error log and the
 * retries field of the JSON lines. The timing tests compare the moments at which requests arrived,
 * with wide bounds so that a slow machine does not fail them.
 */
#include "RefusedRun.h"
#include "ScaleRunnerFixture.h"
#include "support/LoopbackPorts.h"
#include "support/TextCount.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <ctime>
#include <functional>
#include <memory>

using namespace pollinet::test;

namespace {

// Answers with `first` to the first `times` requests, then with 200 "ok".
FixtureHandler failingFirst(int times, FixtureResponse first)
{
    // The count is held by a shared pointer so that copies of the handler go on with the same
    // number, and it is atomic because requests may be answered on several threads. With times at
    // 2, requests 1 and 2 get the failure and request 3 gets "ok".
    auto seen = std::make_shared<std::atomic<int>>(0);
    return [=](const RecordedRequest&) {
        return ++*seen <= times ? first : FixtureResponse::withText("ok");
    };
}

} // namespace

TEST_F(ScaleRunner, network_failures_are_retried_as_asked_and_statuses_only_when_named)
{
    const auto reset = FixtureResponse::connectionReset();
    const auto unavailable = FixtureResponse::withStatus(503, "Service Unavailable");
    // With two resets, --retries 2 allows three attempts and the third succeeds, while --retries 1
    // ends after two. The 404 route would fail nine times, more than the four attempts that
    // --retries 3 allows, so an unwanted retry would show in the number of requests.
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
        // Each case has a path and a log of its own, since targetCounts() covers the whole test
        // and would otherwise mix the cases.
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
        // Failed attempts that are tried again leave only a retry line; the error line comes once,
        // when the item finally fails.
        EXPECT_EQ(countOf(log, " (Error) "), c.status == "FAILED" ? 1u : 0u) << log;
        // flags[1] is the value of --retries, so a case that expects retry lines has to list that
        // flag first. The condition also keeps the case without flags from being indexed.
        if (c.retryLines > 0) {
            EXPECT_NE(log.find(" (Retry 1 of " + c.flags[1] + ") " + server.url(path) + " k=v "),
                std::string::npos)
                << log;
        }
        // The field counts the attempts after the first, also for an item that failed in the end.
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
    // The two hosts alternate in the list, so that items for both are at hand from the start.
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
        // Looks for the earliest and latest arrival instead of taking the ends of the list, so the
        // order in which the server recorded them does not matter.
        auto [first, last] = std::minmax_element(requests.begin(), requests.end(),
            [](const auto& a, const auto& b) { return a.receivedAt < b.receivedAt; });
        return std::make_pair(first->receivedAt, last->receivedAt);
    };
    // With no requests, first and last in spanOf would point at nothing, so the test stops before
    // that.
    ASSERT_EQ(server.requestCount(), static_cast<size_t>(PerHost));
    ASSERT_EQ(other.requestCount(), static_cast<size_t>(PerHost));
    auto [firstA, lastA] = spanOf(server);
    auto [firstB, lastB] = spanOf(other);
    // 200 requests have 199 gaps of 20 ms, about 3.98 s. The bounds leave room on both sides yet
    // stay below the 8 s of a shared limit.
    for (double span : { Seconds(lastA - firstA).count(), Seconds(lastB - firstB).count() }) {
        EXPECT_GT(span, 3.0);
        EXPECT_LT(span, 7.0);
    }
    // Each host's span could be right even if one host waited for the other to finish. Measured
    // over both, that would take about 8 s and fail here.
    EXPECT_LT(Seconds(std::max(lastA, lastB) - std::min(firstA, firstB)).count(), 7.0);
}

TEST_F(ScaleRunner, a_post_that_may_have_reached_the_server_is_sent_again_only_when_asked)
{
    // The server reads the whole request, then drops the connection without an answer.
    server.route(
        "/drop", [](const RecordedRequest&) { return FixtureResponse::connectionReset(); });
    server.route("/busy", [](const RecordedRequest&) {
        return FixtureResponse::withStatus(503, "Service Unavailable");
    });
    // Nothing listens on this port, so the connection is refused before any part of the request is
    // sent.
    const std::string refused = "http://127.0.0.1:" + std::to_string(unusedLoopbackPort()) + "/";
    // With --retries 2 an item has three attempts at most, so 3 received and 2 retry lines mean
    // that all were used. Naming 503 in --retry-status does not suffice for a POST, which the
    // server has already received.
    struct Case {
        const char* name;
        std::string url;
        std::vector<std::string> flags;
        size_t received; // by the server
        size_t retryLines;
    } cases[] = {
        { "dropped POST", server.url("/drop"), { "--method", "POST" }, 1, 0 },
        { "dropped POST, --retry-post", server.url("/drop"), { "--method", "POST", "--retry-post" },
            3, 2 },
        { "dropped GET", server.url("/drop"), {}, 3, 2 },
        { "503 to a POST", server.url("/busy"), { "--method", "POST", "--retry-status", "503" }, 1,
            0 },
        { "refused POST", refused, { "--method", "POST" }, 0, 2 }, // never left: sent again
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The server goes on counting from case to case, so each one is measured from here.
        const size_t before = server.requestCount();
        std::vector<std::string> arguments = c.flags;
        arguments.insert(arguments.end(),
            { "--retries", "2", "--retry-wait", "1", "--show-errors", "off", "--error-log",
                dir.file("errors.log"), list({ c.url + ",k,v" }) });
        // Empties the log that all cases share, so that retry lines of the case before are not
        // counted again.
        writeFile(dir.file("errors.log"), "");
        auto result = run(arguments);
        EXPECT_EQ(result.status, 1) << result.err;
        EXPECT_EQ(server.requestCount() - before, c.received);
        EXPECT_EQ(countOf(readFile(dir.file("errors.log")), " (Retry "), c.retryLines);
    }
}

TEST_F(ScaleRunner, retry_after_of_a_503_sets_the_wait_up_to_retry_wait_max)
{
    using Seconds = std::chrono::duration<double>;
    // An HTTP date two seconds ahead of when the answer goes: at least a second from then on.
    auto inTwoSeconds = [] {
        std::time_t when = std::chrono::system_clock::to_time_t(
            std::chrono::system_clock::now() + std::chrono::seconds(2));
        // The 64 characters are ample: a date in this form takes 29 and the closing NUL. gmtime is
        // used because the text says GMT.
        char text[64];
        std::strftime(text, sizeof text, "%a, %d %b %Y %H:%M:%S GMT", std::gmtime(&when));
        return std::string(text);
    };
    struct Case {
        const char* name;
        // A function and not a finished string, so that the date is worked out when the server
        // answers and not when the table is built.
        std::function<std::string()> retryAfter;
        std::vector<std::string> flags;
        double least; // seconds between the first request and its retry
    } cases[] = {
        { "seconds", [] { return std::string("1"); }, {}, 1.0 },
        { "an HTTP date", inTwoSeconds, {}, 0.9 },
        { "an hour, up to 300 ms", [] { return std::string("3600"); },
            { "--retry-wait-max", "300" }, 0.3 },
    };
    int round = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = "/busy" + std::to_string(++round);
        // The handler's own counter makes the first request get the 503 and the later ones "ok". c
        // refers to an element of the array, which outlives the loop's turn.
        server.route(
            path, [&, answered = std::make_shared<std::atomic<int>>(0)](const RecordedRequest&) {
                if (++*answered > 1)
                    return FixtureResponse::withText("ok");
                FixtureResponse busy = FixtureResponse::withStatus(503, "Service Unavailable");
                busy.headerLines.push_back("Retry-After: " + c.retryAfter());
                return busy;
            });
        std::vector<std::string> arguments = c.flags;
        // The runner's own wait is set far below the shortest time expected, so the gap measured
        // can only come from the Retry-After header.
        arguments.insert(arguments.end(),
            { "--retry-status", "503", "--retries", "3", "--retry-wait", "10",
                list({ server.url(path) }) });
        auto result = run(arguments);
        EXPECT_EQ(result.out, "OK\t" + server.url(path) + "\n") << result.err;
        // The server's record still holds the requests of earlier cases, so only those for this
        // path are taken.
        std::vector<std::chrono::steady_clock::time_point> times;
        for (const auto& request : server.requests())
            if (request.path == path)
                times.push_back(request.receivedAt);
        // Exactly one retry is expected, and times[1] below must exist.
        ASSERT_EQ(times.size(), 2u);
        const double waited = Seconds(times[1] - times[0]).count();
        EXPECT_GE(waited, c.least);
        // For the third case this bound shows that the hour asked for was cut down to
        // --retry-wait-max.
        EXPECT_LT(waited, 30.0);
    }
}

TEST_F(ScaleRunner, per_host_rate_is_one_budget_for_every_spelling_of_a_host_and_has_a_floor)
{
    // The first two lie below the floor of 0.001, and 1e400 is too large for a double. All three
    // are refused with the same message.
    for (const char* rate : { "1e-10", "0.0009", "1e400" })
        expectRefused(run({ "--per-host-rate", rate, list({ server.url("/r") }) }),
            "--per-host-rate needs a number above 0, from 0.001 to 1000000");

    // 12 requests to one server at 4 a second take at least 2.75 s; were each spelling a host
    // of its own, three budgets would let them through in well under a second.
    server.route("/r", [](const RecordedRequest&) { return FixtureResponse::withText("ok"); });
    std::vector<std::string> lines;
    // Three spellings with four requests each make the 12; only the case of the letters differs,
    // the port is the same.
    for (const char* name : { "localhost", "LOCALHOST", "LocalHost" })
        for (int n = 0; n < 4; ++n)
            lines.push_back("http://" + std::string(name) + ":" + std::to_string(server.port())
                + "/r,n," + std::to_string(n));
    // There are as many threads as requests, so nothing but the rate holds a request back.
    auto result
        = run({ "--threads", "12", "--per-host-rate", "4", "--action", "none", list(lines) });
    EXPECT_EQ(result.status, 0) << result.err;
    auto requests = server.requests();
    ASSERT_EQ(requests.size(), 12u);
    auto [first, last] = std::minmax_element(requests.begin(), requests.end(),
        [](const auto& a, const auto& b) { return a.receivedAt < b.receivedAt; });
    // Twelve requests have 11 gaps of 0.25 s, which makes 2.75 s; the bound allows a little less
    // for uneven arrival.
    EXPECT_GE(std::chrono::duration<double>(last->receivedAt - first->receivedAt).count(), 2.5);
}
