// The runner's connections: a long list to one server in a network that keeps closed ports as a
// real one does, connections kept with --reuse-connections, and a thread count the open-file
// limit cannot carry.
#include "CannotRunHere.h"
#include "RunnerProcess.h"

#include "support/FixtureHttpServer.h"
#include "support/IsolatedNetwork.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <set>

namespace pollinet::test {
namespace {

// As web servers answer: the connection kept unless the request asks to close it.
FixtureResponse asWebServersAnswer(const RecordedRequest&)
{
    FixtureResponse response = FixtureResponse::withText("ok");
    response.keepAlive = true;
    response.closeWhenAsked = true;
    return response;
}

class RunnerConnections : public ::testing::Test {
protected:
    RunnerConnections() { writeFile(dir.file("settings.ini"), ""); }

    // A list of n items of the server's /page, each with n=<its position>.
    std::string listOf(const FixtureHttpServer& server, int n)
    {
        std::string text = "\xEF\xBB\xBF";
        for (int i = 0; i < n; ++i)
            text += server.url("/page") + ",n," + std::to_string(i) + "\r\n";
        writeFile(dir.file("list.csv"), text);
        return dir.file("list.csv");
    }

    RunnerResult run(std::vector<std::string> arguments)
    {
        arguments.insert(arguments.begin(),
            { "--settings", dir.file("settings.ini"), "--separator", ",", "--action", "none",
                "--show-errors", "off" });
        return runRunner(arguments, dir.path());
    }

    static long okLines(const std::string& statuses)
    {
        long ok = 0;
        for (size_t at = 0; (at = statuses.find("OK\t", at)) != std::string::npos; ++at)
            ok += at == 0 || statuses[at - 1] == '\n';
        return ok;
    }

    TempDir dir;
};

// 60,000 connections from one side outnumber the 28,232 ports of the usual range: only a server
// that closes first keeps them from running out.
TEST_F(RunnerConnections, sixty_thousand_items_to_one_server_all_end_ok_where_closed_ports_wait)
{
    if (auto reason = enterIsolatedNetwork())
        return cannotRunHere(*reason);
    constexpr int Items = 60000;
    FixtureHttpServer server; // in the isolated network, as is every process started from here
    server.route("/page", asWebServersAnswer);
    const RunnerResult result = run({ "--threads", "64", listOf(server, Items) });
    EXPECT_EQ(result.status, 0) << result.err.substr(0, 2000);
    EXPECT_EQ(okLines(result.out), Items);
    EXPECT_EQ(server.requestCount(), static_cast<size_t>(Items));
}

TEST_F(RunnerConnections, reuse_connections_keeps_each_threads_connection_for_its_next_items)
{
    constexpr int Items = 300;
    FixtureHttpServer server;
    server.route("/page", asWebServersAnswer);
    writeFile(dir.file("headers.txt"), "X-Run=reuse\r\n");
    writeFile(dir.file("cookies.txt"), "c=1\r\n");
    const std::string list = listOf(server, Items);
    struct Case {
        const char* reuse;
        std::vector<std::string> threads;
        size_t mostConnections;
    } cases[] = {
        { "on", { "--threads", "4" }, 8 }, // a thread's connection, or two at its start
        { "on", { "--delay", "0" }, 1 }, // the run thread alone
        { "off", { "--threads", "4" }, Items },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.reuse) + " " + c.threads[0]);
        const size_t before = server.requestCount();
        std::vector<std::string> arguments = c.threads;
        arguments.insert(arguments.end(),
            { "--reuse-connections", c.reuse, "--agent", "Agent/1", "--headers",
                dir.file("headers.txt"), "--cookies", dir.file("cookies.txt"), list });
        const RunnerResult result = run(arguments);
        EXPECT_EQ(result.status, 0) << result.err.substr(0, 2000);
        EXPECT_EQ(okLines(result.out), Items);
        const auto requests = server.requests();
        ASSERT_EQ(requests.size(), before + Items);
        std::set<int> connections;
        for (size_t i = before; i < requests.size(); ++i) {
            connections.insert(requests[i].peerPort);
            EXPECT_EQ(requests[i].header("User-Agent"), "Agent/1");
            EXPECT_EQ(requests[i].header("X-Run"), "reuse");
            EXPECT_EQ(requests[i].header("Cookie"), "c=1");
        }
        EXPECT_LE(connections.size(), c.mostConnections);
        if (std::string(c.reuse) == "off") {
            EXPECT_EQ(connections.size(), static_cast<size_t>(Items));
        }
    }
}

TEST_F(
    RunnerConnections, a_thread_count_the_open_file_limit_cannot_carry_is_refused_before_a_request)
{
    FixtureHttpServer server;
    server.route("/page", asWebServersAnswer);
    RunnerProcess runner({ "--settings", dir.file("settings.ini"), "--action", "none", "--threads",
                             "200", listOf(server, 300) },
        dir.path(), RunnerOutput::File, { .openFiles = 256 });
    EXPECT_EQ(runner.wait(), 1);
    EXPECT_NE(runner.err().find("pollinet-run: 200 threads need up to "), std::string::npos)
        << runner.err();
    EXPECT_NE(runner.err().find(" open files, more than this process may have open (256): "
                                "choose fewer threads, or raise the limit (ulimit -n)"),
        std::string::npos)
        << runner.err();
    EXPECT_EQ(runner.out(), "");
    EXPECT_EQ(server.requestCount(), 0u);
}

} // namespace
} // namespace pollinet::test
