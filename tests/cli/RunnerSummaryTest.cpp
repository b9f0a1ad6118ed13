/*
 * Starts the runner as a process against a loopback server and checks its account of a run, both
 * as the JSON file of --summary and as the table on standard error. The fixture's constructor
 * registers the routes and picks an address that refuses connections. Each test then writes a list
 * file, runs the runner on it and compares the exit status, the captured output and the files in
 * the temporary folder.
 */
#include "ScaleRunnerFixture.h"

#include "support/LoopbackPorts.h"

#include <regex>
#include <thread>

using namespace pollinet::test;

namespace {

class RunnerSummary : public ScaleRunner {
protected:
    RunnerSummary()
    {
        server.route("/page", [](const RecordedRequest&) {
            return FixtureResponse::withText("<p>apple</p>", "text/html");
        });
        server.route("/error", [](const RecordedRequest&) {
            return FixtureResponse::withStatus(500, "Internal Server Error", "oops");
        });
        // The delay gives one answer a known lower bound of 300 ms, which the check of the longest
        // time relies on.
        server.route("/slow", [](const RecordedRequest&) {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            return FixtureResponse::withText("late");
        });
        refused = "http://127.0.0.1:" + std::to_string(unusedLoopbackPort()) + "/";
    }

    std::string refused;
};

} // namespace

TEST_F(RunnerSummary, file_holds_the_counts_by_code_percentiles_and_hosts)
{
    // Seven items: /page twice and /slow give three 200s; /missing has no route and gives 404,
    // /error gives 500, and the refused address gives no code at all, counted as 'none'. The last
    // line is a CSV field holding one blank, which is not requested: 3 OK + 3 failed + 1 not
    // requested = 7.
    auto file = list({ server.url("/page"), server.url("/page"), server.url("/missing"),
        server.url("/error"), refused, server.url("/slow"), "\" \"" });
    // The counts must not depend on the number of threads. Both passes write the same
    // summary.json, so the single line expected from it also shows that the second run replaces
    // the first one's summary.
    for (const char* threads : { "1", "4" }) {
        SCOPED_TRACE(threads);
        auto result = run({ "--threads", threads, "--show-errors", "off", "--summary",
            dir.file("summary.json"), file });
        EXPECT_EQ(result.status, 1) << result.err;
        auto lines = pythonJsonLines(dir.file("summary.json"),
            "o['items'], o['ok'], o['failed'], o['not_requested'], o['stopped'], o['by_code']");
        // The counts by code add up to 6, not 7: the item that was not requested has no entry
        // there.
        EXPECT_EQ(lines,
            std::vector<std::string> {
                "(7, 3, 3, 1, False, {'none': 1, '200': 3, '404': 1, '500': 1})" });
        // The slow page's 300 ms is the longest time, and its host the slowest of two.
        EXPECT_EQ(pythonJsonLines(dir.file("summary.json"),
                      "o['time_ms']['max'] >= 300, o['time_ms']['p50'] <= o['time_ms']['p90'] "
                      "<= o['time_ms']['p99'] <= o['time_ms']['max'], sorted(o['time_ms']), "
                      "[h['host'] for h in o['failing_hosts']], o['requests_per_second'] > 0, "
                      "o['bytes'] > 0"),
            std::vector<std::string> { "(True, True, ['max', 'p50', 'p90', 'p99'], ['127.0.0.1:"
                + std::to_string(server.port()) + "', '" + refused.substr(7, refused.size() - 8)
                + "'], True, True)" });
    }
}

TEST_F(RunnerSummary, table_goes_to_standard_error_unless_quiet_and_the_outputs_stay)
{
    auto file = list({ server.url("/page"), server.url("/missing") });
    auto loud = run({ "--show-errors", "off", "--delay", "0", file });
    auto quiet = run({ "--show-errors", "off", "--delay", "0", "--quiet", file });
    EXPECT_EQ(loud.status, 1);
    EXPECT_EQ(quiet.status, 1);
    // The table must leave standard output alone, since that is where a run's results are read
    // from.
    EXPECT_EQ(loud.out, quiet.out);
    EXPECT_NE(
        loud.err.find("Summary (finished): 2 items, 1 OK, 1 FAILED, 0 NEW\n"), std::string::npos)
        << loud.err;
    EXPECT_NE(loud.err.find("  Codes      200: 1  404: 1\n"), std::string::npos) << loud.err;
    EXPECT_EQ(quiet.err.find("Summary"), std::string::npos) << quiet.err;
    // Everything else on standard error is as it was: the quiet run's lines lead the loud one's
    // (the times of day and the elapsed times aside).
    auto untimed = [](const std::string& text) {
        // The inner call drops the seconds ("Elapsed Time: 0.12 sec" becomes "Elapsed Time"), the
        // outer one the date and time words in front of "(Error)". Without both, two runs would
        // differ by their clocks alone.
        return std::regex_replace(
            std::regex_replace(text, std::regex("Elapsed Time: [0-9.]+ sec"), "Elapsed Time"),
            std::regex("[^ \n]+ [0-9:]+ \\(Error\\)"), "(Error)");
    };
    EXPECT_EQ(untimed(loud.err.substr(0, loud.err.find("Summary ("))), untimed(quiet.err));
}

TEST_F(RunnerSummary, file_that_is_the_list_or_another_output_is_refused_before_the_run)
{
    auto file = list({ server.url("/page") });
    const std::string before = readFile(file);
    // The summary path collides in turn with the list itself, the JSON lines file and the state
    // file.
    for (const auto& arguments :
        std::vector<std::vector<std::string>> { { "--summary", file, file },
            { "--jsonl", dir.file("out.jsonl"), "--summary", dir.file("out.jsonl"), file },
            { "--state", dir.file("run.state"), "--summary", dir.file("run.state"), file } }) {
        auto result = run(arguments);
        EXPECT_EQ(result.status, 2) << result.err;
        EXPECT_NE(result.err.find(" summary file \""), std::string::npos) << result.err;
        EXPECT_NE(result.err.find("\": give each a file of its own"), std::string::npos)
            << result.err;
    }
    // The list still has its old text and the server received nothing, so the refusal came before
    // a file was overwritten or a request sent.
    EXPECT_EQ(readFile(file), before);
    EXPECT_TRUE(targetCounts().empty());
}

TEST_F(RunnerSummary, file_that_cannot_be_written_fails_the_run)
{
    // The page itself answers well, so the status 1 comes from the summary, whose parent folders
    // do not exist.
    auto file = list({ server.url("/page") });
    auto result = run({ "--summary", dir.file("no/such/folder/summary.json"), file });
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.err.find("cannot write the summary"), std::string::npos) << result.err;
}
