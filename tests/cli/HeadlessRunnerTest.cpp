#include "RefusedRun.h"
#include "RunnerFixture.h"

#include "support/ProxyServers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <set>
#include <thread>

using namespace pollinet::test;

TEST_F(HeadlessRunner, prints_statuses_in_list_order_and_exits_1_when_one_failed)
{
    // Four lines make three items: the line of spaces gives none, and the quotes around the last
    // URL are CSV quoting that the output no longer shows.
    auto file = list({ server.url("/page") + ",q,apple pie", server.url("/missing"), "   ",
        "\"" + server.url("/page") + "\"" });
    auto result = run({ "--show-errors", "off", file });
    EXPECT_EQ(result.status, 1) << result.err;
    EXPECT_EQ(result.out,
        "OK\t" + server.url("/page") + "\nFAILED\t" + server.url("/missing") + "\nOK\t"
            + server.url("/page") + "\n");
    // Finished counts the OK items only: 2 finished and 1 error add up to the total of 3.
    EXPECT_NE(result.err.find("Requesting: 0 Error: 1 Finished: 2 Total: 3 Elapsed Time: "),
        std::string::npos)
        << result.err;
    auto requests = server.requests();
    // Stops the test here if a request is absent, since the lines below index into the vector.
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0].target, "/page?q=apple+pie");
    // An item without parameters is still sent with a bare question mark.
    EXPECT_EQ(requests[1].target, "/missing?");
}

TEST_F(HeadlessRunner, exits_0_when_every_requested_item_is_ok_and_a_blank_url_stays_new)
{
    auto file = list({ server.url("/page"), "" });
    // Replaces what list() wrote. The quoted single space survives as an item, unlike an unquoted
    // blank line, and its URL cannot be requested.
    writeFile(file, "\xEF\xBB\xBF" + server.url("/page") + "\r\n\" \",k,v\r\n");
    auto result = run({ file });
    EXPECT_EQ(result.status, 0) << result.err;
    // The space after the last tab is the blank URL itself. The NEW item does not turn the exit
    // status into 1.
    EXPECT_EQ(result.out, "OK\t" + server.url("/page") + "\nNEW\t \n");
}

TEST_F(HeadlessRunner, saves_one_file_per_result_reduced_by_xpath_and_regex)
{
    auto file = list({ server.url("/page") + ",k,v", server.url("/page"), server.url("/missing") });
    auto result = run({ "--action", "dir", "--dir", dir.file("out"), "--xpath", "//p",
        "--xpath-mode", "value", "--regex", "[a-z]+", "--regex-include-url", "--include-parameters",
        "--show-errors", "off", file });
    EXPECT_EQ(result.status, 1) << result.err;
    const std::string url = server.url("/page");
    // XPath first yields the values "apple 12" and "lemon 7"; the expression [a-z]+ then keeps
    // only the letters. Each match gets a line with the URL after a comma, below the line of
    // parameters.
    EXPECT_EQ(
        readFile(dir.file("out/result.txt")), "k=v\r\napple," + url + "\r\nlemon," + url + "\r\n");
    // The second item has no parameters, yet its file keeps an empty first line where they would
    // stand.
    EXPECT_EQ(
        readFile(dir.file("out/result (2).txt")), "\r\napple," + url + "\r\nlemon," + url + "\r\n");
    // The 404's error text has no tag: XPath leaves nothing, the file keeps the empty line of
    // the parameters.
    EXPECT_EQ(readFile(dir.file("out/result (3).txt")), "\r\n");
}

TEST_F(HeadlessRunner, a_result_file_name_freed_during_the_run_is_taken_by_the_next_result)
{
    // The third item's answer waits (at most a minute) until the second result is deleted.
    std::atomic<bool> deleted { false };
    server.route("/third", [&](const RecordedRequest&) {
        for (int i = 0; i < 6000 && !deleted; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return FixtureResponse::withText("third");
    });
    server.route("/text", [](const RecordedRequest& request) {
        return FixtureResponse::withText(request.target.substr(request.target.find('=') + 1));
    });
    auto file = list({ server.url("/text") + ",n,first", server.url("/text") + ",n,second",
        server.url("/third"), server.url("/text") + ",n,fourth" });
    const std::string folder = dir.file("out");
    RunnerProcess runner({ "--settings", dir.file("settings.ini"), "--delay", "0", "--action",
                             "dir", "--dir", folder, file },
        dir.path());
    for (int i = 0; i < 6000 && server.requestCount() < 3; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_EQ(readFile(folder + "/result (2).txt"), "second\r\n");
    std::filesystem::remove(folder + "/result (2).txt");
    deleted = true;
    EXPECT_EQ(runner.wait(), 0) << runner.err();
    EXPECT_EQ(readFile(folder + "/result.txt"), "first\r\n");
    EXPECT_EQ(readFile(folder + "/result (2).txt"), "third\r\n");
    EXPECT_EQ(readFile(folder + "/result (3).txt"), "fourth\r\n");
    EXPECT_FALSE(std::filesystem::exists(folder + "/result (4).txt"));
}

TEST_F(HeadlessRunner, appends_results_to_one_file_without_a_byte_order_mark)
{
    auto file = list({ server.url("/page") + ",q,1", server.url("/page") });
    // The directory "sub" is not made by the test, so the runner has to create it before it can
    // write.
    auto result = run({ "--action", "file", "--file", dir.file("sub/all.txt"), "--xpath", "//title",
        "--xpath-mode", "tag", "--include-parameters", file });
    EXPECT_EQ(result.status, 0) << result.err;
    // Only the first item has a parameter line. The second adds no empty line for its absent
    // parameters, unlike the files written by --action dir.
    EXPECT_EQ(readFile(dir.file("sub/all.txt")), "q=1\r\n<title >\r\n<title >\r\n");
}

TEST_F(HeadlessRunner, writes_error_log_lines_to_the_given_file)
{
    auto file = list({ server.url("/missing") + ",a,b c" });
    auto result = run({ "--error-log", dir.file("errors.log"), "--show-errors", "off", file });
    EXPECT_EQ(result.status, 1);
    std::string log = readFile(dir.file("errors.log"));
    // Only the end of the line is compared. The value "b c" appears in its encoded form, b+c.
    const std::string tail
        = " (Error) " + server.url("/missing") + " a=b+c HTTP/1.1 404 Not Found\r\n";
    // A log shorter than the tail would make the unsigned subtraction below wrap round and substr
    // throw, so the test ends here instead.
    ASSERT_GE(log.size(), tail.size());
    EXPECT_EQ(log.substr(log.size() - tail.size()), tail) << log;
    // One line feed means one log line: the single failure is logged once and nothing else is.
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1);
}

TEST_F(HeadlessRunner, error_boxes_become_lines_on_standard_error)
{
    auto file = list({ server.url("/missing") });
    auto result = run({ file });
    // Without --show-errors off, the text of the box goes to standard error with its own line
    // breaks, the blank line after the URL included.
    EXPECT_NE(result.err.find("ERROR: " + server.url("/missing")
                  + "\n\nEIdHTTPProtocolException\nHTTP/1.1 404 Not Found\n"),
        std::string::npos)
        << result.err;
}

TEST_F(HeadlessRunner, settings_file_gives_the_options_flags_override_them_and_it_is_not_written)
{
    // The byte order mark and the closing blank line are kept in this string so that the
    // comparison at the end notices even a rewrite that changes no setting.
    const std::string settings = "\xEF\xBB\xBF[Settings]\r\nMethod=POST\r\nAgent=Stored/1\r\n"
                                 "Delay=0\r\n\r\n";
    writeFile(dir.file("settings.ini"), settings);
    auto file = list({ server.url("/page") + ",q,apple pie" });
    auto first = run({ file });
    EXPECT_EQ(first.status, 0) << first.err;
    // Taken before the second run, after which lastRequest() answers with that run's request.
    auto posted = server.lastRequest();
    EXPECT_EQ(posted.method, "POST");
    EXPECT_EQ(posted.header("User-Agent"), "Stored/1");
    // With POST the parameters travel in the body, encoded just as they are in a GET's query.
    EXPECT_EQ(posted.body, "q=apple+pie");

    // The method is given in lower case and still accepted, and both flags win over the stored
    // values.
    auto second = run({ "--method", "head", "--agent", "Flag/2", file });
    EXPECT_EQ(second.status, 0) << second.err;
    EXPECT_EQ(server.lastRequest().method, "HEAD");
    EXPECT_EQ(server.lastRequest().header("User-Agent"), "Flag/2");
    EXPECT_EQ(readFile(dir.file("settings.ini")), settings);
}

TEST_F(HeadlessRunner, headers_and_cookies_files_are_sent)
{
    // The blanks around the equals sign do not reach the header's name or value, and a line
    // without that sign does not make the run fail.
    writeFile(dir.file("headers.txt"), "X-One = 1\r\nno equals sign\r\n");
    writeFile(dir.file("cookies.txt"), "a=1; b=2\r\n\r\nc=3\r\n");
    auto file = list({ server.url("/page") });
    auto result
        = run({ "--headers", dir.file("headers.txt"), "--cookies", dir.file("cookies.txt"), file });
    EXPECT_EQ(result.status, 0) << result.err;
    auto request = server.lastRequest();
    EXPECT_EQ(request.header("X-One"), "1");
    // Each line that is not empty becomes a Cookie header of its own; "a=1; b=2" is neither split
    // nor joined with the next line.
    EXPECT_EQ(request.headerValues("Cookie"), (std::vector<std::string> { "a=1; b=2", "c=3" }));
}

TEST_F(HeadlessRunner, proxied_multi_threaded_run_rotates_the_proxies_and_appends_every_result)
{
    auto http = ProxyServer::tinyproxy();
    auto socks = ProxyServer::microsocks();
    // The first proxy has no scheme and is used as an HTTP proxy, the last names socks5. The blank
    // line between them must not take a turn in the rotation, or the count of 4 below would not
    // hold.
    writeFile(dir.file("proxies.txt"),
        "127.0.0.1:" + std::to_string(http->port()) + "\r\n \r\n"
            + "socks5://127.0.0.1:" + std::to_string(socks->port()) + "\r\n");
    std::vector<std::string> lines;
    for (int i = 0; i < 8; ++i)
        lines.push_back(server.url("/page") + ",n," + std::to_string(i));
    auto file = list(lines);
    auto result = run({ "--proxies", dir.file("proxies.txt"), "--threads", "4", "--action", "file",
        "--file", dir.file("all.txt"), "--xpath", "//title", "--xpath-mode", "value", file });
    EXPECT_EQ(result.status, 0) << result.err;
    // Four threads may finish in any order, so all eight items yield the same line. Comparing the
    // whole file then shows a lost, doubled or interleaved line without depending on the order.
    EXPECT_EQ(readFile(dir.file("all.txt")), [] {
        std::string expected;
        for (int i = 0; i < 8; ++i)
            expected += "Fruit\r\n";
        return expected;
    }());
    // tinyproxy adds a Via header, while a SOCKS proxy passes the HTTP bytes on as they are.
    // Counting that header therefore tells the two routes apart: 8 requests over 2 proxies make 4.
    size_t viaHttpProxy = 0;
    for (const auto& request : server.requests())
        if (request.header("Via").find("tinyproxy") != std::string::npos)
            ++viaHttpProxy;
    EXPECT_EQ(viaHttpProxy, 4u); // strict rotation: every other request
    EXPECT_EQ(server.requestCount(), 8u);
}

TEST_F(HeadlessRunner, sigint_stops_the_run_and_leaves_the_rest_new)
{
    auto file = slowList();
    // run() returns only when the runner has ended, so the process is held directly here and
    // --settings has to be given by hand.
    RunnerProcess runner(
        { "--settings", dir.file("settings.ini"), "--delay", "0", file }, dir.path());
    // Waits up to 5 seconds, 500 steps of 10 ms, until the second request has arrived. Each answer
    // takes 300 ms, which leaves time for the signal to land during a request.
    for (int i = 0; i < 500 && server.requestCount() < 2; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    runner.interrupt();
    int status = runner.wait();
    // No item failed, but a run that was stopped with items left does not count as a success.
    EXPECT_EQ(status, 1);
    std::string out = runner.out();
    // Neither NEW nor FAILED holds a capital O, so each one found marks an OK line as long as the
    // URL has none.
    auto oks = std::count(out.begin(), out.end(), 'O'); // "OK" lines
    size_t news = 0;
    for (size_t at = out.find("NEW\t"); at != std::string::npos; at = out.find("NEW\t", at + 1))
        ++news;
    // Every one of the 20 items must be reported, either as OK or as NEW.
    EXPECT_EQ(static_cast<size_t>(oks) + news, 20u) << out;
    // Two requests had arrived before the signal and both must finish. A third is allowed because
    // it may have started before the signal took effect.
    EXPECT_GE(oks, 2);
    EXPECT_LE(oks, 3); // the request in flight finishes, nothing after it starts
    EXPECT_EQ(server.requestCount(), static_cast<size_t>(oks));
    EXPECT_NE(runner.err().find("Elapsed Time: "), std::string::npos);
}

TEST_F(HeadlessRunner, shards_cover_the_list_exactly_once)
{
    std::vector<std::string> lines;
    for (int i = 0; i < 10; ++i)
        lines.push_back(server.url("/page") + ",n," + std::to_string(i));
    auto file = list(lines);
    size_t printed = 0;
    for (int shard = 0; shard < 3; ++shard) {
        // Shards are numbered from 0, so 0/3, 1/3 and 2/3 make up the whole list.
        auto result = run({ "--shard", std::to_string(shard) + "/3", "--threads", "2", file });
        EXPECT_EQ(result.status, 0) << result.err;
        // A run prints only the items of its own shard, so the three outputs together must give 10
        // lines.
        printed += static_cast<size_t>(std::count(result.out.begin(), result.out.end(), '\n'));
    }
    // A multiset keeps duplicates: an item taken by two shards would raise the size above 10 and
    // its own count to 2, where a set would hide it.
    std::multiset<std::string> targets;
    for (const auto& request : server.requests())
        targets.insert(request.target);
    EXPECT_EQ(printed, 10u);
    EXPECT_EQ(targets.size(), 10u);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(targets.count("/page?n=" + std::to_string(i)), 1u) << i;
}

TEST_F(HeadlessRunner, invalid_item_regex_ends_the_run_with_status_1_and_the_window_message)
{
    // The item's own expression is its 22nd field; the run's is refused before sending.
    auto file = list({ server.url("/page") + std::string(20, ',') + ",(ab", server.url("/page") });
    auto result = run({ file });
    EXPECT_EQ(result.status, 1);
    // "(ab" has three characters and lacks its closing parenthesis, which shows only at the end of
    // the expression, at offset 3.
    EXPECT_NE(
        result.err.find("ERROR: Error in regular expression at offset 3: "), std::string::npos)
        << result.err;
    // The first item stays OK because its request had succeeded before its expression failed. The
    // error then ends the run, so the second item is never requested.
    EXPECT_EQ(result.out, "OK\t" + server.url("/page") + "\nNEW\t" + server.url("/page") + "\n");
}

TEST_F(HeadlessRunner, bad_usage_and_unreadable_files_exit_2_with_one_line)
{
    auto file = list({ server.url("/page") });
    // The window's "Show Results", stored in its settings file.
    writeFile(dir.file("show.ini"), "[Settings]\r\nAction=ShowResult\r\n");
    struct Case {
        std::vector<std::string> arguments;
        std::string message;
    } cases[] = {
        { { "--bogus", file }, "unknown option --bogus" },
        { { "--threads", "many", file }, "--threads needs a whole number" },
        { { "--method", "PUT", file }, "--method takes one of GET, POST, HEAD" },
        { { "--shard", "3/3", file }, "--shard needs a whole number from 0 to 2" },
        { { "--delay" }, "--delay needs a value" },
        { {}, "no list file given" },
        { { dir.file("nothing.csv") }, "Cannot open file" },
        { { "--proxies", dir.file("nothing.txt"), file }, "Cannot open file" },
        { { "--action", "show", file }, "--action takes one of dir, file, none, not \"show\"" },
        { { "--settings", dir.file("show.ini"), file },
            "the \"Show Results\" action needs the window; choose --action dir, file or none" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        auto result = run(c.arguments);
        expectRefused(result, c.message);
        EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
    }
    EXPECT_EQ(server.requestCount(), 0u);
}

TEST_F(HeadlessRunner, help_documents_every_flag)
{
    auto result = run({ "--help" });
    EXPECT_EQ(result.status, 0);
    // The two spaces before and the one after keep a longer flag from standing in for a shorter
    // one: "--regex-include-url" does not satisfy the search for "--regex".
    for (const char* flag : { "--settings", "--method", "--agent", "--connect-timeout",
             "--response-timeout", "--delay", "--threads", "--classic", "--openssl", "--proxy-type",
             "--follow-redirects", "--convert-utf8", "--xpath", "--xpath-mode",
             "--xpath-include-url", "--regex", "--case-sensitive", "--regex-include-url",
             "--action", "--dir", "--file", "--include-parameters", "--proxies", "--cookies",
             "--headers", "--error-log", "--separator", "--shard" })
        EXPECT_NE(result.out.find(std::string("  ") + flag + " "), std::string::npos) << flag;
}
