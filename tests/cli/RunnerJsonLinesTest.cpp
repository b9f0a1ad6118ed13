#include "ScaleRunnerFixture.h"

#include "support/LoopbackPorts.h"
#include "support/ProxyServers.h"

#include <algorithm>
#include <filesystem>

using namespace pollinet::test;

namespace {

const std::string Megabyte = [] {
    std::string body;
    while (body.size() < 1024 * 1024)
        body += "a line of a large page\n";
    // The loop overshoots, since its 23-byte line does not divide the size evenly. The cut makes
    // the body exactly 1048576 bytes, the number expected in bytes_received.
    body.resize(1024 * 1024);
    return body;
}();

class JsonLines : public ScaleRunner {
protected:
    JsonLines()
    {
        // These are 11 bytes, three of which cannot be read as the UTF-8 that the header declares.
        server.route("/invalid", [](const RecordedRequest&) {
            return FixtureResponse::withText("caf\xE9 \xFF\xFE end", "text/plain; charset=utf-8");
        });
        // The length of 5 is given because the string would otherwise end at the first NUL.
        server.route("/nul", [](const RecordedRequest&) {
            return FixtureResponse::withText(std::string("a\0b\0c", 5), "text/plain");
        });
        server.route("/big", [](const RecordedRequest&) {
            return FixtureResponse::withText(Megabyte, "text/plain; charset=utf-8");
        });
        server.route("/page", [](const RecordedRequest&) {
            return FixtureResponse::withText("<p>apple</p>", "text/html; charset=utf-8");
        });
    }
};

} // namespace

TEST_F(JsonLines, parse_with_python_for_invalid_utf8_nul_bytes_and_a_megabyte_result)
{
    auto file = list({ server.url("/invalid") + ",k,v", server.url("/nul"), server.url("/big"),
        server.url("/missing") });
    // The same list runs with both values of --openssl, because the two word a failed status
    // differently. Both write to out.jsonl, and the second must replace the first run's lines for
    // the count of four to hold.
    for (const char* backEnd : { "1", "3" }) {
        SCOPED_TRACE(backEnd);
        auto result = run({ "--openssl", backEnd, "--jsonl", dir.file("out.jsonl"),
            "--jsonl-results", "--show-errors", "off", "--delay", "0", file });
        EXPECT_EQ(result.status, 1) << result.err;
        EXPECT_EQ(std::count(result.out.begin(), result.out.end(), '\n'), 4) << result.out;
        auto lines = pythonJsonLines(dir.file("out.jsonl"),
            "o['position'], o['status'], o.get('http_status'), o['bytes_received'], "
            "'\\x00' in o['result'], len(o['result']) >= 1048576");
        // bytes_received counts the bytes as they came, before invalid ones are replaced: 11, 5
        // and 1048576. The 404 reports 0.
        EXPECT_EQ(lines,
            (std::vector<std::string> { "(0, 'OK', 200, 11, False, False)",
                "(1, 'OK', 200, 5, True, False)", "(2, 'OK', 200, 1048576, False, True)",
                "(3, 'FAILED', 404, 0, False, False)" }));
        EXPECT_EQ(pythonJsonLines(dir.file("out.jsonl"),
                      "o['url'], o['parameters'], o['retries'], o.get('error_kind', '')")[0],
            "('" + server.url("/invalid") + "', [{'key': 'k', 'value': 'v'}], 0, '')");
        EXPECT_EQ(pythonJsonLines(
                      dir.file("out.jsonl"), "o.get('error_kind'), o.get('error_message')")[3],
            std::string(backEnd) == "1" ? "('EIdHTTPProtocolException', 'HTTP/1.1 404 Not Found')"
                                        : "('EHttpException', 'httpGET: Status# 404Not Found')");
    }
}

TEST_F(JsonLines, result_is_included_with_an_output_action_or_when_asked)
{
    auto file = list({ server.url("/page") });
    // The result is expected as Python prints it: None means that o.get found no result for the
    // item.
    struct Case {
        std::vector<std::string> flags;
        std::string result;
    } cases[] = {
        { { "--action", "none" }, "None" },
        { { "--action", "none", "--jsonl-results" }, "'<p>apple</p>'" },
        { { "--action", "file", "--file", dir.file("all.txt") }, "'<p>apple</p>'" },
        { { "--action", "none", "--xpath", "//p", "--xpath-mode", "value", "--jsonl-results" },
            "'apple'" },
    };
    for (const auto& c : cases) {
        // The number of flags is 2, 3, 4 and 7 in the four cases, so it is enough to tell which
        // one failed.
        SCOPED_TRACE(c.flags.size());
        std::vector<std::string> arguments = c.flags;
        arguments.insert(arguments.end(), { "--jsonl", dir.file("out.jsonl"), file });
        auto result = run(arguments);
        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(pythonJsonLines(dir.file("out.jsonl"), "o.get('result')"),
            std::vector<std::string> { c.result });
    }
}

TEST_F(JsonLines, dash_writes_them_to_standard_output_instead_of_the_status_lines)
{
    auto file = list({ server.url("/page"), "\" \",k,v", server.url("/missing") });
    auto result = run({ "--jsonl", "-", "--show-errors", "off", "--threads", "2", file });
    EXPECT_EQ(result.status, 1) << result.err;
    EXPECT_EQ(result.out.find("OK\t"), std::string::npos) << result.out;
    // The Python helper reads from a file, so the captured standard output is saved first.
    writeFile(dir.file("stdout.jsonl"), result.out);
    auto lines = pythonJsonLines(dir.file("stdout.jsonl"), "o['position'], o['status']");
    // Two threads may finish in either order. Each string starts with a one-digit position, so
    // sorting as text puts them in list order.
    std::sort(lines.begin(), lines.end());
    // The blank URL is passed over: its line says so, so that no position goes missing.
    EXPECT_EQ(lines, (std::vector<std::string> { "(0, 'OK')", "(1, 'NEW')", "(2, 'FAILED')" }));
}

// The line as the proxy bar writes it, and a proxy written as a URL.
TEST_F(JsonLines, name_the_proxy_without_its_password)
{
    auto proxy = ProxyServer::tinyproxy(ProxyCredentials { "alice", "s3cret-word" });
    const std::string port = std::to_string(proxy->port());
    for (const std::string& line : { "127.0.0.1:" + port + ":alice:s3cret-word",
             "http://alice:s3cret-word@127.0.0.1:" + port }) {
        SCOPED_TRACE(line);
        writeFile(dir.file("proxies.txt"), line + "\r\n");
        std::filesystem::remove(dir.file("out.jsonl"));
        std::filesystem::remove(dir.file("run.state"));
        auto file = list({ server.url("/page") });
        auto result = run({ "--proxies", dir.file("proxies.txt"), "--jsonl", dir.file("out.jsonl"),
            "--state", dir.file("run.state"), file });
        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(pythonJsonLines(dir.file("out.jsonl"), "o['proxy']"),
            std::vector<std::string> {
                "{'type': 'http', 'host': '127.0.0.1', 'port': '" + port + "', 'user': 'alice'}" });
        for (const char* written : { "out.jsonl", "run.state" })
            EXPECT_EQ(readFile(dir.file(written)).find("s3cret"), std::string::npos) << written;
        EXPECT_EQ((result.out + result.err).find("s3cret"), std::string::npos);
    }
}

TEST_F(JsonLines, tell_the_final_url_redirects_times_sizes_and_content_type)
{
    server.route("/moved",
        [&](const RecordedRequest&) { return FixtureResponse::redirectTo(302, "/page"); });
    const std::string refused = "http://127.0.0.1:" + std::to_string(unusedLoopbackPort()) + "/";
    auto file = list({ server.url("/moved"), refused });
    for (const char* backEnd : { "1", "3" }) {
        SCOPED_TRACE(backEnd);
        auto result = run({ "--openssl", backEnd, "--follow-redirects", "on", "--jsonl",
            dir.file("out.jsonl"), "--show-errors", "off", "--delay", "0", file });
        EXPECT_EQ(result.status, 1) << result.err;
        auto lines = pythonJsonLines(dir.file("out.jsonl"),
            "o.get('final_url'), o['redirects'], o.get('content_type'), o['bytes_decoded'], "
            "o['bytes_received'], o['bytes_on_wire'] > o['bytes_decoded'], "
            "o.get('first_byte_ms', -1) >= o.get('connect_ms', -1) >= 0");
        EXPECT_EQ(lines,
            (std::vector<std::string> { "('" + server.url("/page")
                    + "', 1, 'text/html; charset=utf-8', 12, 12, True, True)",
                "('" + refused + "', 0, None, 0, 0, False, False)" }));
        // No connection was made to the refused port: no times to tell.
        EXPECT_EQ(
            pythonJsonLines(dir.file("out.jsonl"), "'connect_ms' in o, 'first_byte_ms' in o")[1],
            "(False, False)");
    }
}
