#include "RefusedRun.h"
#include "ScaleRunnerFixture.h"

#include <algorithm>
#include <chrono>
#include <thread>

using namespace pollinet::test;

namespace {

class State : public ScaleRunner {
protected:
    State()
    {
        server.route(
            "/page", [](const RecordedRequest&) { return FixtureResponse::withText("ok"); });
        server.route("/slow", [](const RecordedRequest&) {
            std::this_thread::sleep_for(std::chrono::milliseconds(40));
            return FixtureResponse::withText("slow");
        });
    }
};

} // namespace

TEST_F(State, run_killed_midway_and_started_again_requests_each_item_once_but_those_in_flight)
{
    constexpr int Items = 40;
    constexpr int Threads = 4;
    auto file = numberedList("/slow", Items);
    const std::vector<std::string> arguments = withSettings({ "--threads", std::to_string(Threads),
        "--state", dir.file("run.state"), "--jsonl", dir.file("out.jsonl"), file });
    {
        RunnerProcess runner(arguments, dir.path());
        for (int i = 0; i < 1000 && server.requestCount() < 12; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        runner.kill();
        EXPECT_EQ(runner.wait(), 128 + 9);
    }
    const size_t beforeRestart = server.requestCount();
    ASSERT_LT(beforeRestart, static_cast<size_t>(Items)) << "the run ended before the kill";

    auto again = runRunner(arguments, dir.path());
    EXPECT_EQ(again.status, 0) << again.err;
    EXPECT_NE(again.err.find("are skipped; requesting "), std::string::npos) << again.err;

    auto counts = targetCounts();
    int twice = 0;
    for (int n = 0; n < Items; ++n) {
        int count = counts["/slow?n=" + std::to_string(n)];
        EXPECT_GE(count, 1) << n;
        EXPECT_LE(count, 2) << n;
        twice += count == 2;
    }
    EXPECT_LE(twice, Threads);
    EXPECT_EQ(server.requestCount(), static_cast<size_t>(Items + twice));

    // The lines of both runs together hold every position; merge gives each exactly once.
    auto merged = runRunner({ "merge", "--list", file, dir.file("out.jsonl") }, dir.path());
    EXPECT_EQ(merged.status, 0) << merged.err;
    writeFile(dir.file("merged.jsonl"), merged.out);
    auto positions = pythonJsonLines(dir.file("merged.jsonl"), "o['position'], o['status']");
    ASSERT_EQ(positions.size(), static_cast<size_t>(Items));
    for (int n = 0; n < Items; ++n)
        EXPECT_EQ(positions[static_cast<size_t>(n)], "(" + std::to_string(n) + ", 'OK')");
}

TEST_F(State, failed_items_are_requested_again_unless_retry_failed_is_off)
{
    auto file = list({ server.url("/page"), server.url("/missing"), server.url("/page") + ",a,b" });
    auto first = run({ "--state", dir.file("run.state"), "--show-errors", "off", file });
    EXPECT_EQ(first.status, 1) << first.err;
    EXPECT_EQ(server.requestCount(), 3u);

    auto second = run({ "--state", dir.file("run.state"), "--show-errors", "off", file });
    EXPECT_EQ(second.status, 1);
    EXPECT_EQ(second.out, "FAILED\t" + server.url("/missing") + "\n");
    EXPECT_NE(second.err.find("2 items finished in \"" + dir.file("run.state")
                  + "\" are skipped; requesting 1"),
        std::string::npos)
        << second.err;
    EXPECT_EQ(server.requestCount(), 4u);

    auto third = run({ "--state", dir.file("run.state"), "--retry-failed", "off", file });
    EXPECT_EQ(third.status, 0) << third.err;
    EXPECT_EQ(third.out, "");
    EXPECT_EQ(server.requestCount(), 4u);

    std::string journal = readFile(dir.file("run.state"));
    EXPECT_EQ(journal.substr(journal.find('\n') + 1), "0\tOK\n1\tFAILED\n2\tOK\n1\tFAILED\n");
}

TEST_F(State, file_of_another_list_or_shard_or_no_state_file_is_refused)
{
    auto file = numberedList("/page", 4);
    auto other = numberedList("/page", 5, "other.csv");
    auto first = run({ "--state", dir.file("run.state"), "--shard", "0/2", file });
    ASSERT_EQ(first.status, 0) << first.err;
    const size_t requested = server.requestCount();
    const std::string journal = readFile(dir.file("run.state"));

    writeFile(dir.file("not.state"), "OK\thttp://h.example/\n");
    writeFile(
        dir.file("damaged.state"), journal.substr(0, journal.find('\n') + 1) + "0\tOK\nzero\tOK\n");
    struct Case {
        std::vector<std::string> arguments;
        std::string message;
    } cases[] = {
        { { "--state", dir.file("run.state"), "--shard", "0/2", other },
            "was written for another list or shard" },
        { { "--state", dir.file("run.state"), "--shard", "1/2", file },
            "was written for another list or shard" },
        { { "--state", dir.file("run.state"), file }, "was written for another list or shard" },
        { { "--state", dir.file("not.state"), file }, "is not a state file of pollinet-run" },
        { { "--state", dir.file("damaged.state"), "--shard", "0/2", file },
            "is damaged at line 3" },
        { { "--retry-failed", "off", file }, "--retry-failed needs --state" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        expectRefused(run(c.arguments), c.message);
    }
    EXPECT_EQ(server.requestCount(), requested);
    EXPECT_EQ(readFile(dir.file("run.state")), journal);
}

TEST_F(State, unfinished_last_line_of_a_killed_run_is_dropped)
{
    auto file = numberedList("/page", 3);
    ASSERT_EQ(run({ "--state", dir.file("run.state"), file }).status, 0);
    std::string journal = readFile(dir.file("run.state"));
    std::string identity = journal.substr(0, journal.find('\n') + 1);
    writeFile(dir.file("run.state"), identity + "0\tOK\n1\tO");
    auto again = run({ "--state", dir.file("run.state"), file });
    EXPECT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(again.out, "OK\t" + server.url("/page") + "\nOK\t" + server.url("/page") + "\n");
    EXPECT_EQ(readFile(dir.file("run.state")), identity + "0\tOK\n1\tOK\n2\tOK\n");
}

TEST_F(State, json_lines_of_a_resumed_run_follow_an_unfinished_line_on_a_line_of_their_own)
{
    auto file = numberedList("/page", 2);
    ASSERT_EQ(
        run({ "--state", dir.file("run.state"), "--jsonl", dir.file("out.jsonl"), file }).status,
        0);
    std::string journal = readFile(dir.file("run.state"));
    writeFile(dir.file("run.state"), journal.substr(0, journal.find("1\tOK")));
    std::string lines = readFile(dir.file("out.jsonl"));
    writeFile(dir.file("out.jsonl"), lines.substr(0, lines.size() - 10)); // killed mid-line
    auto again = run({ "--state", dir.file("run.state"), "--jsonl", dir.file("out.jsonl"), file });
    EXPECT_EQ(again.status, 0) << again.err;
    auto merged = runRunner({ "merge", "--list", file, "out.jsonl" }, dir.path());
    EXPECT_EQ(merged.status, 0) << merged.err;
    EXPECT_NE(merged.err.find("out.jsonl:2: not a JSON line with a position"), std::string::npos)
        << merged.err;
    EXPECT_EQ(std::count(merged.out.begin(), merged.out.end(), '\n'), 2);
}
