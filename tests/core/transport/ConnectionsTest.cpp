#include "TransportTestFixture.h"

#include "support/IsolatedNetwork.h"

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <future>
#include <set>
#include <sstream>
#include <thread>

namespace pollinet::test {
namespace {

using Lines = std::vector<std::string>;

FixtureResponse keptAlive(std::string body)
{
    FixtureResponse response = FixtureResponse::withText(std::move(body));
    response.keepAlive = true;
    return response;
}

// Connections in TIME_WAIT on this machine, as /proc/net/tcp writes their local and remote
// addresses: the side that closed a connection first keeps it so for a minute. The table is read
// in pieces while other tests open and close connections, so a single reading may miss one.
using AddressPair = std::pair<std::string, std::string>;
std::set<AddressPair> timeWaits()
{
    std::set<AddressPair> waiting;
    for (int reading = 0; reading < 3; ++reading) {
        std::ifstream table("/proc/net/tcp");
        std::string line;
        std::getline(table, line); // the heading
        while (std::getline(table, line)) {
            std::istringstream fields(line);
            std::string slot, local, remote, state;
            fields >> slot >> local >> remote >> state;
            if (state == "06") // TIME_WAIT
                waiting.emplace(local, remote);
        }
    }
    return waiting;
}

std::string loopbackInTable(int port)
{
    char address[16];
    std::snprintf(address, sizeof address, "0100007F:%04X", port); // 127.0.0.1
    return address;
}

// Of the connections between the server and these client ports that went into TIME_WAIT since
// `before` (another test's server may have had the same port within the minute), which side
// closed first.
struct ClosedFirst {
    int byServer = 0;
    int byClient = 0;
};
ClosedFirst closedFirst(
    const std::set<AddressPair>& before, int serverPort, const std::set<int>& clientPorts)
{
    const std::string server = loopbackInTable(serverPort);
    std::set<std::string> clients;
    for (int port : clientPorts)
        clients.insert(loopbackInTable(port));
    ClosedFirst count;
    for (const auto& [local, remote] : timeWaits()) {
        if (before.contains({ local, remote }))
            continue;
        count.byServer += local == server && clients.contains(remote);
        count.byClient += remote == server && clients.contains(local);
    }
    return count;
}

class Connections : public TransportTest {
protected:
    std::set<int> peerPorts(size_t from = 0) const
    {
        std::set<int> ports;
        const auto requests = server.requests();
        for (size_t i = from; i < requests.size(); ++i)
            ports.insert(requests[i].peerPort);
        return ports;
    }
};

TEST_F(
    Connections, each_request_asks_the_server_to_close_last_unless_a_custom_line_names_connection)
{
    server.route("/", [](auto&) { return FixtureResponse::withText("ok"); });
    options.headerLines = { "X-One=1" };
    options.cookieLines = { "c=1" };
    for (BackEnd backEnd : BothBackEnds) {
        SCOPED_TRACE(nameOf(backEnd));
        get(backEnd, server.url("/"));
        const Lines sent = server.lastRequest().headerLines;
        ASSERT_GE(sent.size(), 2u);
        EXPECT_EQ(sent.back(), "Connection: close");
        EXPECT_EQ(sent[sent.size() - 2], "Cookie: c=1");
    }
    options.headerLines = { "connection = keep-alive" };
    for (BackEnd backEnd : BothBackEnds) {
        SCOPED_TRACE(nameOf(backEnd));
        get(backEnd, server.url("/"));
        EXPECT_EQ(server.lastRequest().headerValues("Connection"), Lines { "keep-alive" });
    }
}

// Whoever closes a connection first keeps its port waiting for a minute; a client that does so
// for every request runs out of ports on a real network.
TEST_F(Connections, the_server_closes_first_so_the_waiting_ports_are_its_own)
{
    server.route("/", [](auto&) {
        FixtureResponse response = keptAlive("ok"); // as web servers do, unless asked to close
        response.closeWhenAsked = true;
        return response;
    });
    const std::set<AddressPair> before = timeWaits();
    for (BackEnd backEnd : BothBackEnds)
        for (int i = 0; i < 10; ++i)
            EXPECT_EQ(get(backEnd, server.url("/")).substr(0, 2), "ok");
    ASSERT_EQ(peerPorts().size(), 20u);
    const ClosedFirst closed = closedFirst(before, server.port(), peerPorts());
    EXPECT_EQ(closed.byClient, 0);
    EXPECT_EQ(closed.byServer, 20);
}

TEST_F(Connections, with_reuse_one_connection_carries_every_request_with_its_own_lines_only)
{
    server.route("/", [](const RecordedRequest& request) {
        FixtureResponse response = keptAlive("ok");
        if (request.onConnection == 0) // nothing a server sets may reach the next request
            response.headerLines.push_back("Set-Cookie: session=server");
        return response;
    });
    server.route("/moved", [](auto&) {
        FixtureResponse moved = FixtureResponse::redirectTo(302, "/");
        moved.keepAlive = true;
        return moved;
    });
    switches.reuseConnections = true;
    options.userAgent = "Agent/1";
    options.headerLines = { "X-One=1" };
    options.cookieLines = { "c=1" };
    for (BackEnd backEnd : BothBackEnds) {
        SCOPED_TRACE(nameOf(backEnd));
        const size_t before = server.requestCount();
        get(backEnd, server.url("/"));
        get(backEnd, server.url("/moved"));
        post(backEnd, server.url("/"), { "a=1" });
        head(backEnd, server.url("/"));
        const auto requests = server.requests();
        ASSERT_EQ(requests.size(), before + 5);
        for (size_t i = before; i < requests.size(); ++i) {
            SCOPED_TRACE(requests[i].requestLine);
            EXPECT_EQ(requests[i].header("User-Agent"), "Agent/1");
            EXPECT_EQ(requests[i].headerValues("X-One"), Lines { "1" });
            EXPECT_EQ(requests[i].headerValues("Cookie"), Lines { "c=1" });
            EXPECT_TRUE(requests[i].headerValues("Connection").empty());
        }
        EXPECT_EQ(peerPorts(before).size(), 1u);
    }
}

TEST_F(Connections, a_kept_connection_the_server_closed_is_opened_again_without_failing)
{
    // One server closes a connection after each answer though it said keep-alive; the other
    // reads the second request of a connection and closes it unanswered.
    server.route("/dropped", [](auto&) {
        return FixtureResponse::rawBytes(
            "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: keep-alive\r\n\r\nok");
    });
    server.route("/unanswered", [](const RecordedRequest& request) {
        return request.onConnection == 1 ? FixtureResponse::rawBytes("") : keptAlive("ok");
    });
    switches.reuseConnections = true;
    for (BackEnd backEnd : BothBackEnds)
        for (const char* path : { "/dropped", "/unanswered" }) {
            SCOPED_TRACE(nameOf(backEnd) + path);
            for (int i = 0; i < 4; ++i)
                EXPECT_EQ(get(backEnd, server.url(path)).substr(0, 2), "ok");
        }
}

// The server may have acted on a POST it read before it closed the connection.
TEST_F(Connections, a_post_on_a_kept_connection_closed_unanswered_is_not_sent_again)
{
    server.route("/form", [](const RecordedRequest& request) {
        return request.onConnection == 1 ? FixtureResponse::rawBytes("") : keptAlive("ok");
    });
    switches.reuseConnections = true;
    for (BackEnd backEnd : BothBackEnds) {
        SCOPED_TRACE(nameOf(backEnd));
        EXPECT_EQ(post(backEnd, server.url("/form"), { "a=1" }).substr(0, 2), "ok");
        const size_t before = server.requestCount();
        options.backEnd = backEnd;
        CallRecord record;
        Error error = failureOf([&] {
            return transport.httpPost(
                server.url("/form"), {}, { "a=2" }, { options, switches, &record });
        });
        EXPECT_NE(error.message().find("The connection closed before the POST was answered; "
                                       "it was not sent again"),
            std::string::npos)
            << error.message();
        EXPECT_EQ(server.requestCount(), before + 1);
        EXPECT_TRUE(record.requestSent);
        EXPECT_TRUE(record.networkFailure);
    }
}

// The process's open-file limit set for a test and put back after it.
class OpenFileLimitForTest {
public:
    OpenFileLimitForTest() { ::getrlimit(RLIMIT_NOFILE, &saved_); }
    ~OpenFileLimitForTest() { ::setrlimit(RLIMIT_NOFILE, &saved_); }
    // The lowest descriptor number free now: with the limit there, no file can be opened.
    static rlim_t full()
    {
        int lowestFree = ::dup(0);
        ::close(lowestFree);
        return static_cast<rlim_t>(lowestFree);
    }
    void set(rlim_t soft)
    {
        rlimit limit = saved_;
        limit.rlim_cur = soft;
        ::setrlimit(RLIMIT_NOFILE, &limit);
    }

private:
    rlimit saved_ {};
};

TEST_F(Connections, no_descriptor_left_is_waited_out_within_the_connect_time_out_then_named)
{
    server.route("/", [](auto&) { return FixtureResponse::withText("ok"); });
    options.connectTimeout = std::chrono::milliseconds(1000);
    for (BackEnd backEnd : BothBackEnds) {
        SCOPED_TRACE(nameOf(backEnd));
        EXPECT_EQ(get(backEnd, server.url("/")).substr(0, 2), "ok"); // the handles are made
        OpenFileLimitForTest limit;
        const rlim_t full = OpenFileLimitForTest::full();
        limit.set(full);
        Error error = failureOf([&] { return get(backEnd, server.url("/")); });
        const std::string expected = "Too many open files (this process may have "
            + std::to_string(full)
            + " open) to connect to 127.0.0.1:" + std::to_string(server.port());
        EXPECT_NE(error.message().find(expected), std::string::npos) << error.message();

        // A shortage that ends before the time-out does costs the request nothing.
        auto call = std::async(std::launch::async, [&] {
            limit.set(OpenFileLimitForTest::full()); // this thread's handles are still to be made
            return get(backEnd, server.url("/"));
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        limit.set(full + 64);
        EXPECT_EQ(call.get().substr(0, 2), "ok");
    }
}

// In a network that keeps the ports of connections this side closed first, a server that keeps
// its connections whatever it is asked leaves this side to close them.
TEST(ConnectionShortage, no_free_local_port_is_waited_out_within_the_connect_time_out_then_named)
{
    if (auto reason = enterIsolatedNetwork())
        GTEST_SKIP() << *reason;
    FixtureHttpServer server; // its port from the usual range
    server.route("/", [](auto&) { return keptAlive("ok"); });
    const char* const range = "/proc/sys/net/ipv4/ip_local_port_range";
    std::string usual;
    std::getline(std::ifstream(range), usual);
    ASSERT_TRUE(std::ofstream(range) << "40000 40003\n");
    struct Restore {
        const char* file;
        std::string value;
        ~Restore() { std::ofstream(file) << value << "\n"; }
    } restore { range, usual };
    RequestOptions options;
    options.connectTimeout = std::chrono::milliseconds(500);
    TransportSwitches switches;
    HttpTransport transport;
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(transport.httpGet(server.url("/"), {}, { options, switches }), "ok");
    try {
        transport.httpGet(server.url("/"), {}, { options, switches });
        ADD_FAILURE() << "a fifth connection was made from four ports";
    } catch (const Error& error) {
        EXPECT_EQ(error.kind(), "ESocketError");
        EXPECT_EQ(error.message(),
            "No free local port to connect to 127.0.0.1:" + std::to_string(server.port())
                + ": every one is in use or still closing");
    }
}

} // namespace
} // namespace pollinet::test
