/*
 * Runs the command line runner against the fixture's server to pin down how flags, the settings
 * file and built-in defaults combine for the user agent and the list separator, and which flag
 * values are refused. The tests go through tables of cases and judge each run by its exit status
 * and message, by the last request the server recorded or by the result file. Server and directory
 * last for a whole test, so settings and results are renewed between cases, while the request
 * count adds up until one final check shows that the refusals sent nothing.
 */
#include "RefusedRun.h"
#include "ScaleRunnerFixture.h"

using namespace pollinet::test;

namespace {

// Serves one paragraph whose text is the same whether //p or the expression apple picks it, so a
// single expected line fits both ways of reducing the page.
class SharedChoices : public ScaleRunner {
protected:
    SharedChoices()
    {
        server.route("/page", [](const RecordedRequest&) {
            return FixtureResponse::withText("<p>apple</p>", "text/html; charset=utf-8");
        });
    }
};

} // namespace

TEST_F(SharedChoices, agent_flag_empty_sends_none_and_left_out_keeps_the_settings_agent)
{
    const std::string defaultAgent = "Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 "
                                     "(KHTML, like Gecko) Chrome/100.0.4896.127 Safari/537.36";
    struct Case {
        std::string storedAgent;
        std::vector<std::string> flags;
        // The values of all User-Agent headers in the request. An empty list means that the header
        // is absent, which differs from a header sent with an empty value.
        std::vector<std::string> sent;
    } cases[] = {
        { "Stored/1", {}, { "Stored/1" } },
        { "Stored/1", { "--agent", "" }, {} },
        { "Stored/1", { "--agent=" }, {} },
        { "Stored/1", { "--agent", "Flag/2" }, { "Flag/2" } },
        { "", {}, { defaultAgent } },
        { "", { "--agent", "" }, {} },
    };
    auto file = list({ server.url("/page") });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.storedAgent + " " + (c.flags.empty() ? "-" : c.flags.back()));
        // An empty stored agent stands for the default one, while an empty flag means no header at
        // all. That is why the two last cases, both with nothing stored, expect different
        // requests.
        writeFile(dir.file("settings.ini"), "[Settings]\r\nAgent=" + c.storedAgent + "\r\n");
        std::vector<std::string> arguments = c.flags;
        arguments.push_back(file);
        auto result = run(arguments);
        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(server.lastRequest().headerValues("User-Agent"), c.sent);
    }
}

TEST_F(SharedChoices, separator_flag_is_the_one_of_the_list_and_of_the_include_url_texts)
{
    struct Case {
        std::vector<std::string> flags;
        char listSeparator;
        // The character expected between the result and its URL in the result file. It is held
        // apart from the list's separator so that each use is checked by itself.
        char appended;
    } cases[] = {
        { {}, ',', ',' }, // C.UTF-8: the locale's
        { { "--separator", ";" }, ';', ';' },
        { { "--separator", "\t" }, '\t', '\t' },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(1, c.listSeparator));
        // The fields after the URL are a name and its value: a line of URL;q;1 read with ';'
        // requests /page?q=1. Read with another separator, the line would not split and the target
        // below would differ.
        auto file = list({ server.url("/page") + c.listSeparator + "q" + c.listSeparator + "1" });
        const std::vector<std::vector<std::string>> reductions {
            { "--xpath", "//p", "--xpath-mode", "value", "--xpath-include-url" },
            { "--regex", "apple", "--regex-include-url" },
        };
        for (const auto& reduction : reductions) {
            std::vector<std::string> arguments = c.flags;
            arguments.insert(arguments.end(), reduction.begin(), reduction.end());
            arguments.insert(
                arguments.end(), { "--action", "file", "--file", dir.file("out.txt"), file });
            // A file left by the turn before would spoil the exact comparison below.
            std::remove(dir.file("out.txt").c_str());
            auto result = run(arguments);
            EXPECT_EQ(result.status, 0) << result.err;
            EXPECT_EQ(server.lastRequest().target, "/page?q=1");
            // The URL appended is the one in the list, without the ?q=1 built from the other
            // fields.
            EXPECT_EQ(readFile(dir.file("out.txt")),
                std::string("apple") + c.appended + server.url("/page") + "\r\n")
                << reduction.back();
        }
    }
}

TEST_F(SharedChoices, flags_of_runs_at_scale_are_documented_and_bad_values_refused)
{
    auto help = run({ "--help" });
    // The blank after the name matters here: --jsonl also begins --jsonl-results, and --retry-wait
    // begins --retry-wait-max, so a shorter flag missing from the help could otherwise pass as
    // documented.
    for (const char* flag :
        { "--jsonl", "--jsonl-results", "--state", "--retry-failed", "--retries", "--retry-wait",
            "--retry-status", "--retry-post", "--retry-wait-max", "--per-host-rate" })
        EXPECT_NE(help.out.find(std::string("  ") + flag + " "), std::string::npos) << flag;
    EXPECT_NE(help.out.find("pollinet-run merge [--list LIST.csv]"), std::string::npos);

    auto file = list({ server.url("/page") });
    // One bad entry is enough to refuse a whole value, as abc does in 429,abc. The last case has
    // sound flags but a directory that does not exist, so the output file fails before the first
    // request.
    struct Case {
        std::vector<std::string> arguments;
        std::string message;
    } cases[] = {
        { { "--retries", "-1", file }, "--retries needs a whole number from 0 to 100" },
        { { "--retry-wait", "soon", file }, "--retry-wait needs a whole number" },
        { { "--retry-status", "429,abc", file }, "--retry-status needs a whole number" },
        { { "--retry-wait-max", "-1", file }, "--retry-wait-max needs a whole number from 0" },
        { { "--retry-post=yes", file }, "--retry-post takes no value" },
        { { "--per-host-rate", "0", file }, "--per-host-rate needs a number above 0" },
        { { "--per-host-rate", "fast", file }, "--per-host-rate needs a number above 0" },
        { { "--jsonl-results", file }, "--jsonl-results needs --jsonl" },
        { { "--jsonl", dir.file("no/such/dir/out.jsonl"), file }, "Cannot create file" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        expectRefused(run(c.arguments), c.message);
    }
    EXPECT_EQ(server.requestCount(), 0u);
}
