// The runner against hostile servers and careless input: failures that must not pass as success,
// text that must not reach the terminal raw, and refusals before anything is sent.
#include "RefusedRun.h"
#include "RunnerFixture.h"
#include "ScaleRunnerFixture.h"
#include "support/TextCount.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <thread>

using namespace pollinet::test;

namespace {

// Waits (at most five seconds) until the condition holds.
template <typename Condition> void waitFor(Condition condition)
{
    // A condition that already holds costs no sleep. When the 500 turns run out the function
    // returns without reporting it, so callers go on to assert what they waited for; the bound
    // keeps a stuck runner from hanging the suite.
    for (int i = 0; i < 500 && !condition(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

} // namespace

TEST_F(HeadlessRunner, a_failed_append_is_logged_and_exits_1_even_with_show_errors_off)
{
    const std::string resultFile = dir.file("full.txt");
    // /dev/full opens like any file but fails writes with ENOSPC, so the link gives the runner an
    // ordinary-looking path where opening succeeds and the append does not.
    std::filesystem::create_symlink("/dev/full", resultFile);
    auto file = list({ server.url("/page") });
    auto result = run({ "--action", "file", "--file", resultFile, "--show-errors", "off", file });
    EXPECT_EQ(result.status, 1) << result.err;
    EXPECT_EQ(result.out, "OK\t" + server.url("/page") + "\n"); // the request itself went well
    // Show errors set to off does not silence this entry. Since the status line says OK, the entry
    // and exit status 1 are what tell the user that the result was lost.
    EXPECT_NE(result.err.find(" (Error) " + server.url("/page") + "  Cannot write file \""
                  + resultFile + "\". No space left on device"),
        std::string::npos)
        << result.err;
}

TEST_F(HeadlessRunner, statuses_that_cannot_be_written_exit_1)
{
    auto file = list({ server.url("/page") });
    struct Case {
        RunnerOutput output;
        // The system's texts for ENOSPC and EBADF, the errors of writing to a full device and to a
        // descriptor that is not open.
        const char* reason;
    } cases[] = {
        { RunnerOutput::FullDisk, "No space left on device" },
        { RunnerOutput::Closed, "Bad file descriptor" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reason);
        auto result = run({ file }, c.output);
        // The page loads in both cases, so status 1 stems from the lost status lines. With 0, a
        // script reading the empty output would take the run for a success.
        EXPECT_EQ(result.status, 1) << result.err;
        EXPECT_NE(result.err.find(std::string("pollinet-run: cannot write the statuses to standard "
                                              "output: ")
                      + c.reason),
            std::string::npos)
            << result.err;
    }
}

TEST_F(HeadlessRunner, max_response_mb_comes_from_the_settings_file_and_a_flag_overrides_it)
{
    server.route("/big", [](const RecordedRequest&) {
        return FixtureResponse::withText(std::string(2 * 1024 * 1024, 'b'));
    });
    // Replaces the settings that the fixture's run() hands to the runner. The page of 2 * 1024 *
    // 1024 = 2097152 bytes is twice this limit.
    writeFile(dir.file("settings.ini"), "[Settings]\r\nMaxResponseMB=1\r\n");
    auto file = list({ server.url("/big") });
    auto limited = run({ "--show-errors", "off", file });
    EXPECT_EQ(limited.status, 1);
    EXPECT_NE(limited.err.find("The response announces 2097152 bytes, more than the limit of 1 MB"),
        std::string::npos)
        << limited.err;
    // The settings file still says 1, under which the page has just failed, so status 0 proves
    // that the flag won: 0 lifts the limit, and 3 leaves room for the 2 MB.
    for (const char* flag : { "0", "3" }) {
        SCOPED_TRACE(flag);
        auto allowed = run({ "--max-response-mb", flag, file });
        EXPECT_EQ(allowed.status, 0) << allowed.err;
    }
}

TEST_F(HeadlessRunner, max_time_ends_a_request_that_trickles_forever)
{
    server.route("/trickle", [](const RecordedRequest&) {
        FixtureResponse response = FixtureResponse::rawBytes(
            "HTTP/1.1 200 OK\r\nContent-Length: 200\r\n\r\n" + std::string(200, 't'));
        // The 40 bytes of headers and 200 of body need about 240 * 15 ms = 3.6 s, far past the 500
        // ms allowed. No single pause is long, so a limit on idle time would never fire; it takes
        // one on the whole request.
        response.pauseBetweenBytes = std::chrono::milliseconds(15);
        return response;
    });
    auto file = list({ server.url("/trickle") });
    auto result = run({ "--max-time", "500", "--show-errors", "off", file });
    EXPECT_EQ(result.status, 1) << result.err;
    EXPECT_EQ(result.out, "FAILED\t" + server.url("/trickle") + "\n");
    EXPECT_NE(
        result.err.find("The request took longer than its time limit of 500 ms"), std::string::npos)
        << result.err;
}

TEST_F(HeadlessRunner, a_regular_expression_search_that_fails_is_logged_and_exits_1)
{
    // The first line matches at once. The second cannot: its 40 letters split into a and aa in
    // about 165 million ways, and the ! keeps $ from holding after them, so the search backtracks
    // until the match limit stops it.
    server.route("/letters", [](const RecordedRequest&) {
        return FixtureResponse::withText("aa\n" + std::string(40, 'a') + "!\n");
    });
    auto file = list({ server.url("/letters") });
    auto result = run({ "--regex", "(a|aa)+$", "--action", "file", "--file", dir.file("out.txt"),
        "--show-errors", "off", file });
    EXPECT_EQ(result.status, 1) << result.err;
    // The status line speaks for the request, which went well; the failed search shows in the exit
    // status and in the message on standard error.
    EXPECT_EQ(result.out, "OK\t" + server.url("/letters") + "\n");
    EXPECT_NE(result.err.find("Regular expression search failed on 1 line: match limit exceeded"),
        std::string::npos)
        << result.err;
    EXPECT_EQ(readFile(dir.file("out.txt")), "aa\r\n"); // the other match is kept
}

// The Agent literal is split after \x01 because a hex escape takes in all hex digits that follow,
// and the A of Agent is one. Joined, the mark would be lost.
TEST_F(HeadlessRunner, an_agent_decoding_to_a_line_break_fails_its_request_unsent)
{
    // A stored value holding a line break is written encoded: mark 0x01, then %0D%0A.
    writeFile(dir.file("settings.ini"),
        "[Settings]\r\nAgent=\x01"
        "Agent/1%0D%0AX-Injected: 1\r\n");
    auto file = list({ server.url("/page") });
    auto result = run({ "--show-errors", "off", file });
    EXPECT_EQ(result.status, 1);
    // CR is the character named because %0D comes first in the decoded value.
    EXPECT_NE(result.err.find("The user agent holds a line break (CR), which cannot be sent"),
        std::string::npos)
        << result.err;
    // Had the value gone out as it stands, its second half would have reached the server as a
    // header of its own, X-Injected.
    EXPECT_EQ(server.requestCount(), 0u);
}

TEST_F(HeadlessRunner, control_characters_are_escaped_on_the_terminal_and_in_the_error_log)
{
    server.route("/evil", [](const RecordedRequest&) {
        // The reason phrase is text the server chooses: here the escape sequence that clears a
        // terminal, then a bell. The bell is written \a because \x07 would take the F of Found as
        // another hex digit.
        return FixtureResponse::withStatus(404, "Not\x1b[2J\aFound");
    });
    // Printed raw, this URL would end its own status line and start a second one reading OK, tab,
    // forged. The quotes around it in the list let one field hold the line break.
    const std::string forged = server.url("/page") + "\nOK\tforged";
    auto file = list({ server.url("/evil"), "\"" + forged + "\"" });
    for (bool toFile : { false, true }) {
        SCOPED_TRACE(toFile ? "error log file" : "standard error");
        std::vector<std::string> arguments { file };
        if (toFile)
            arguments.insert(arguments.begin(), { "--error-log", dir.file("errors.log") });
        auto result = run(arguments);
        EXPECT_EQ(result.status, 1);
        // Each item keeps to one line: the line feed and the tab inside the second URL come out as
        // a backslash and a letter, so the forged text stays part of the FAILED line.
        EXPECT_EQ(result.out,
            "FAILED\t" + server.url("/evil") + "\nFAILED\t" + server.url("/page")
                + "\\nOK\\tforged\n");
        // With --error-log the entries are looked for in the file, without it on standard error.
        // The checks on result.err below hold in both turns, since the terminal must stay clear of
        // raw characters wherever the log goes.
        const std::string log = toFile ? readFile(dir.file("errors.log")) : result.err;
        EXPECT_EQ(countOf(log, " (Error) "), 2u) << log;
        EXPECT_NE(
            log.find(" (Error) " + server.url("/evil") + "  HTTP/1.1 404 Not\\x1b[2J\\x07Found"),
            std::string::npos)
            << log;
        EXPECT_NE(log.find(" (Error) " + server.url("/page") + "\\nOK\\tforged  The URL holds"),
            std::string::npos)
            << log;
        EXPECT_EQ(result.err.find("\nOK\tforged"), std::string::npos) << result.err;
        for (char raw : { '\x1b', '\a' }) {
            EXPECT_EQ(result.err.find(raw), std::string::npos) << result.err;
            EXPECT_EQ(log.find(raw), std::string::npos) << log;
        }
        if (toFile) {
            // Two errors make exactly two lines, so no line break from a URL got through. Standard
            // error is not counted this way, as the runner writes other lines there too.
            EXPECT_EQ(countOf(log, "\n"), 2u) << log;
        }
        std::filesystem::remove(dir.file("errors.log"));
    }
}

// 9B is CSI to a terminal that reads 8-bit controls, as C2 9B is to one reading UTF-8.
TEST_F(HeadlessRunner, raw_c1_controls_of_a_reason_phrase_are_escaped_in_the_error_line_and_box)
{
    server.route("/evil", [](const RecordedRequest&) {
        return FixtureResponse::withStatus(404,
            "Not\x9b"
            "2J\x85\xc2\x9b"
            "2JFound \xe2\x9b\x94");
    });
    auto file = list({ server.url("/evil") });
    auto result = run({ "--show-errors", "on", file });
    EXPECT_EQ(result.status, 1);
    const std::string shown = "HTTP/1.1 404 Not\\x9b2J\\x85\\u009b2JFound \xe2\x9b\x94";
    EXPECT_NE(result.err.find(" (Error) " + server.url("/evil") + "  " + shown), std::string::npos)
        << result.err;
    EXPECT_NE(
        result.err.find("ERROR: " + server.url("/evil") + "\n\nEIdHTTPProtocolException\n" + shown),
        std::string::npos)
        << result.err;
    // The one 9B left is part of a character (U+26D4).
    EXPECT_EQ(countOf(result.err, "\x9b"), 2u) << result.err;
    EXPECT_EQ(result.err.find('\x85'), std::string::npos) << result.err;
}

TEST_F(HeadlessRunner, statuses_are_printed_as_soon_as_every_item_before_them_is_done)
{
    // Atomic because the server's handler polls it while the test's own thread sets it.
    std::atomic<bool> release { false };
    server.route("/hold", [&](const RecordedRequest&) {
        waitFor([&] { return release.load(); });
        return FixtureResponse::withText("held");
    });
    auto file = list({ server.url("/page"), server.url("/hold"), server.url("/page") });
    // Started as a process of its own rather than through run(), because the output has to be read
    // while the runner is still working.
    RunnerProcess runner(
        { "--settings", dir.file("settings.ini"), "--delay", "0", file }, dir.path());
    waitFor([&] { return server.requestCount() >= 2; });
    std::string early;
    // The assignment inside the condition keeps the very text that ended the wait. It is taken
    // before release is set, so it cannot hold the status of /hold.
    waitFor([&] { return !(early = runner.out()).empty(); });
    release = true;
    EXPECT_EQ(runner.wait(), 0);
    EXPECT_EQ(early, "OK\t" + server.url("/page") + "\n"); // while the second was in flight
    EXPECT_EQ(runner.out(),
        "OK\t" + server.url("/page") + "\nOK\t" + server.url("/hold") + "\nOK\t"
            + server.url("/page") + "\n");
}

TEST_F(HeadlessRunner, sigterm_and_sighup_stop_the_run_as_ctrl_c_does)
{
    auto file = slowList();
    for (int signal : { SIGTERM, SIGHUP }) {
        SCOPED_TRACE(signal);
        // The server lives through both turns and its count keeps growing, so each turn measures
        // from its own start.
        size_t before = server.requestCount();
        RunnerProcess runner(
            { "--settings", dir.file("settings.ini"), "--delay", "0", file }, dir.path());
        // Two requests must have arrived before the signal, or the run could be stopped with
        // nothing done and the lower bound on finished items would fail.
        waitFor([&] { return server.requestCount() >= before + 2; });
        runner.sendSignal(signal);
        // A runner killed by the signal would come back as 128 plus its number, 143 for SIGTERM.
        // Status 1, together with the closing summary, shows that it caught the signal and ended
        // in order.
        EXPECT_EQ(runner.wait(), 1);
        std::string out = runner.out();
        size_t oks = countOf(out, "OK\t");
        // Each of the 20 items gets a status line even in a stopped run: OK if it was finished,
        // NEW if it was never started. With 3 finished, 17 read NEW.
        EXPECT_EQ(oks + countOf(out, "NEW\t"), 20u) << out;
        EXPECT_GE(oks, 2u);
        EXPECT_LE(oks, 3u); // the request in flight finishes, nothing after it starts
        // As many requests as OK lines: none was sent and then abandoned.
        EXPECT_EQ(server.requestCount() - before, oks);
        EXPECT_NE(runner.err().find("Elapsed Time: "), std::string::npos);
    }
}

TEST_F(HeadlessRunner, refuses_before_sending_anything)
{
    auto file = list({ server.url("/page") });
    // \xE9 is an accented e in Latin-1. In UTF-8 it opens a sequence of three bytes, which the
    // carriage return after it breaks, so the file is not valid text.
    writeFile(dir.file("latin1.ini"), "[Settings]\r\nAgent=caf\xE9\r\n");
    writeFile(dir.file("regex.ini"), "[Settings]\r\nRegEx=(ab\r\n");
    // Each message is a fragment to be found in the output. Offset 3 is the end of the pattern
    // (ab, where the closing parenthesis was still awaited; the same pattern is refused whether it
    // comes from the flag or from the settings file.
    struct Case {
        std::vector<std::string> arguments;
        std::string message;
    } cases[] = {
        { { "--settings", dir.file("missing.ini"), file },
            "Cannot open file \"" + dir.file("missing.ini") + "\". No such file or directory" },
        { { "--settings", dir.file("latin1.ini"), file },
            "Cannot read the settings file \"" + dir.file("latin1.ini") + "\": " },
        { { "--regex", "(ab", file },
            "invalid regular expression: Error in regular expression at offset 3: missing "
            "closing parenthesis" },
        { { "--settings", dir.file("regex.ini"), file },
            "invalid regular expression: Error in regular expression at offset 3: " },
        { { "--xpath", "no slash", file }, "invalid XPath: XPath is not correct or empty." },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        // The later --settings wins over the fixture's own.
        expectRefused(run(c.arguments), c.message);
    }
    // One count after the loop covers all the cases, since the server's count is not reset between
    // runs.
    EXPECT_EQ(server.requestCount(), 0u);
}

// A stream without end read whole would take all memory: each file stops at the limit.
TEST_F(HeadlessRunner, a_list_or_option_file_without_end_is_refused_naming_it_and_the_limit)
{
    auto file = list({ server.url("/page") });
    const std::string refusal
        = "Cannot read file \"/dev/zero\". It is larger than the limit of 1024 MB";
    const std::vector<std::string> cases[] = {
        { "/dev/zero" },
        { "--settings", "/dev/zero", file },
        { "--proxies", "/dev/zero", file },
        { "--cookies", "/dev/zero", file },
        { "--headers", "/dev/zero", file },
    };
    for (const auto& arguments : cases) {
        SCOPED_TRACE(arguments[0]);
        expectRefused(run(arguments), refusal);
    }
    EXPECT_EQ(server.requestCount(), 0u);
}

TEST_F(HeadlessRunner, a_file_to_write_that_is_also_a_file_the_run_reads_is_refused_naming_both)
{
    auto file = list({ server.url("/page") });
    const std::string settings = dir.file("settings.ini");
    writeFile(dir.file("proxies.txt"), "127.0.0.1:9\r\n");
    writeFile(dir.file("cookies.txt"), "session=1\r\n");
    writeFile(dir.file("headers.txt"), "X-Test: 1\r\n");
    std::filesystem::create_directory(dir.file("sub"));
    // The same files by other names: a hard link, a symbolic link, a longer path.
    std::filesystem::create_hard_link(dir.file("cookies.txt"), dir.file("cookies-link.txt"));
    std::filesystem::create_symlink(dir.file("headers.txt"), dir.file("headers-link.txt"));
    const std::vector<std::string> inputs { "list.csv", "settings.ini", "proxies.txt",
        "cookies.txt", "headers.txt" };
    std::vector<std::string> before;
    for (const auto& name : inputs)
        before.push_back(readFile(dir.file(name)));
    struct Case {
        std::vector<std::string> arguments;
        std::string message;
    } cases[] = {
        { { "--jsonl", file, file },
            "the JSON lines file \"" + file + "\" is also the list file \"" + file + "\"" },
        { { "--action", "file", "--file", "./sub/../list.csv", file },
            "the result file \"./sub/../list.csv\" is also the list file \"" + file + "\"" },
        { { "--error-log", settings, file },
            "the error log file \"" + settings + "\" is also the settings file \"" + settings
                + "\"" },
        { { "--proxies", "proxies.txt", "--jsonl", dir.file("proxies.txt"), file },
            "the JSON lines file \"" + dir.file("proxies.txt")
                + "\" is also the proxy file \"proxies.txt\"" },
        { { "--cookies", "cookies.txt", "--error-log", "cookies-link.txt", file },
            "the error log file \"cookies-link.txt\" is also the cookie file \"cookies.txt\"" },
        { { "--headers", "headers.txt", "--action", "file", "--file", "headers-link.txt", file },
            "the result file \"./headers-link.txt\" is also the header file \"headers.txt\"" },
        { { "--state", "settings.ini", file },
            "the state file \"settings.ini\" is also the settings file \"" + settings + "\"" },
        // Two outputs in one file would each corrupt the other.
        { { "--jsonl", "out.txt", "--action", "file", "--file", "out.txt", file },
            "the result file \"./out.txt\" is also the JSON lines file \"out.txt\"" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        expectRefused(run(c.arguments), c.message);
        for (size_t i = 0; i < inputs.size(); ++i)
            EXPECT_EQ(readFile(dir.file(inputs[i])), before[i]) << inputs[i];
    }
    EXPECT_EQ(server.requestCount(), 0u);
}

TEST_F(HeadlessRunner, unknown_words_in_the_settings_file_are_named_and_the_defaults_apply)
{
    writeFile(dir.file("settings.ini"),
        "[Settings]\r\nMethod=PUT\r\nShowErrors=off\r\nAction=ResultDir\r\nOpenSSL=2\r\n");
    // A page that fails is needed here: without an error to show, nothing would tell whether
    // ShowErrors fell back to ON.
    auto file = list({ server.url("/missing") });
    auto result = run({ "--action", "none", file });
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(server.lastRequest().method, "GET");
    for (const char* warning :
        { "pollinet-run: warning: the settings file's Method=PUT is none of GET, POST, HEAD; "
          "GET applies",
            "pollinet-run: warning: the settings file's ShowErrors=off is none of ON, OFF; ON "
            "applies",
            "pollinet-run: warning: the settings file's OpenSSL=2 is none of 1, 3; 1 applies" })
        EXPECT_NE(result.err.find(warning), std::string::npos) << result.err;
    EXPECT_EQ(result.err.find("Action="), std::string::npos) << result.err; // a known word
    EXPECT_NE(result.err.find("ERROR: "), std::string::npos); // Show Errors stayed on
}

// The runner's own threads: the one taking signals and the one standing in for the window's.
TEST_F(HeadlessRunner, threads_that_cannot_start_end_the_run_with_a_clear_error_and_status_1)
{
    std::filesystem::permissions(dir.path(),
        std::filesystem::perms::others_read | std::filesystem::perms::others_exec,
        std::filesystem::perm_options::add);
    auto file = list({ server.url("/page"), server.url("/page") });
    std::filesystem::permissions(
        file, std::filesystem::perms::others_read, std::filesystem::perm_options::add);
    std::filesystem::permissions(dir.file("settings.ini"), std::filesystem::perms::others_read,
        std::filesystem::perm_options::add);
    struct Case {
        int moreThreads;
        const char* message;
    } cases[] = {
        { 2, "pollinet-run: Cannot start the run thread: Resource temporarily unavailable" },
        { 3, "ERROR: Cannot start a worker thread: Resource temporarily unavailable" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.moreThreads);
        RunnerProcess runner(
            { "--settings", dir.file("settings.ini"), "--threads", "4", "--action", "none", file },
            dir.path(), RunnerOutput::File, { .moreThreads = c.moreThreads });
        int status = runner.wait();
        if (status == RunnerProcess::CannotLimitThreads)
            GTEST_SKIP() << "only root can limit the threads of a process of its own";
        EXPECT_EQ(status, 1) << runner.err(); // not 2, and not 134 from std::terminate
        EXPECT_NE(runner.err().find(c.message), std::string::npos) << runner.err();
    }
    EXPECT_EQ(server.requestCount(), 0u);
}

TEST_F(HeadlessRunner, help_documents_the_limits)
{
    auto result = run({ "--help" });
    // The blanks around the name make the match strict: two before it where an option's entry
    // begins, and one after it so that a longer flag with the same beginning does not count.
    for (const char* flag : { "--max-time", "--max-response-mb" })
        EXPECT_NE(result.out.find(std::string("  ") + flag + " "), std::string::npos) << flag;
}

TEST_F(HeadlessRunner, an_xpath_walk_past_its_node_limit_fails_the_item_even_with_show_errors_off)
{
    // 40,000 nested spans (240 KB): //*//* would list 800 million nodes.
    std::string page = "<html><body>";
    // The tags are never closed, so each span lies inside the one before. The pairs of a span and
    // one below it number about 40000 * 40000 / 2 = 800 million, 80 times the limit of 10000000.
    for (int i = 0; i < 40000; ++i)
        page += "<span>";
    page += "x";
    server.route("/nested",
        [page](const RecordedRequest&) { return FixtureResponse::withText(page, "text/html"); });
    // The second item must still come out OK: the limit fails the page that exceeds it, not the
    // run.
    auto file = list({ server.url("/nested"), server.url("/page") });
    for (const char* showErrors : { "off", "on" }) {
        SCOPED_TRACE(showErrors);
        auto result = run({ "--xpath", "//*//*", "--xpath-mode", "tag", "--show-errors", showErrors,
            "--jsonl", dir.file("out.jsonl"), "--action", "none", file });
        EXPECT_EQ(result.status, 1) << result.err;
        EXPECT_EQ(
            result.out, "FAILED\t" + server.url("/nested") + "\nOK\t" + server.url("/page") + "\n");
        EXPECT_NE(result.err.find(" (Error) " + server.url("/nested")
                      + "  The XPath expression selects more than 10000000 nodes on this page"),
            std::string::npos)
            << result.err;
        // Both sides are truth values: the ERROR line appears exactly when the flag is on, while
        // the log entry above is expected either way.
        EXPECT_EQ(result.err.find("ERROR: ") != std::string::npos, std::string(showErrors) == "on")
            << result.err;
    }
    // Both turns wrote to the same file, yet two lines are expected: without --state a run starts
    // the JSON lines afresh. get() gives None for the item that has no error kind.
    auto kinds = pythonJsonLines(dir.file("out.jsonl"), "o['status'], o.get('error_kind')");
    EXPECT_EQ(
        kinds, (std::vector<std::string> { "('FAILED', 'EXPathNodeLimitError')", "('OK', None)" }));
}

TEST_F(HeadlessRunner, a_bare_result_file_name_is_a_file_of_the_working_directory)
{
    auto file = list({ server.url("/page") });
    // The name has no directory part for the runner to create or open; the result must land in the
    // directory the runner was started in.
    auto result = run({ "--action", "file", "--file", "out.txt", "--regex", "apple", file });
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(readFile(dir.file("out.txt")), "apple\r\n");
}
