#include "TransportTestFixture.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace pollinet::test {
namespace {

class CallRecords : public TransportTest {
protected:
    // The record of one GET, whether it returned or raised.
    CallRecord recordOf(int generation, const std::string& url, const ProxyFields& proxy = {})
    {
        options.backEnd = backEndOf(generation);
        CallRecord record;
        try {
            transport.httpGet(url, proxy, { options, switches, &record });
        } catch (const Error&) {
        }
        return record;
    }
};

// A loopback port nothing listens on: connecting to it is refused at once.
int closedPort()
{
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
    ::close(fd);
    return ntohs(address.sin_port);
}

TEST_F(CallRecords, tell_the_status_the_body_size_and_whether_a_failure_came_on_the_way)
{
    server.route("/page", [](auto&) { return FixtureResponse::withText("hello"); });
    server.route(
        "/missing", [](auto&) { return FixtureResponse::withStatus(404, "Not Found", "no"); });
    server.route("/reset", [](auto&) { return FixtureResponse::connectionReset(); });
    server.route("/stall", [](auto&) {
        FixtureResponse response = FixtureResponse::withText("never all of it");
        response.stallAfter = 90; // the header and 6 bytes of the body
        return response;
    });
    options.responseTimeout = std::chrono::milliseconds(300);
    const std::string refused = "http://127.0.0.1:" + std::to_string(closedPort()) + "/";
    ProxyFields badProxy;
    badProxy.host = "127.0.0.1";
    badProxy.port = "99999";
    struct Case {
        const char* name;
        int generation;
        std::string url;
        ProxyFields proxy;
        long status;
        std::uint64_t bodyBytes;
        bool networkFailure;
    } cases[] = {
        { "answer", 1, server.url("/page"), {}, 200, 5, false },
        { "answer", 3, server.url("/page"), {}, 200, 5, false },
        { "status", 1, server.url("/missing"), {}, 404, 2, false },
        { "status", 3, server.url("/missing"), {}, 404, 2, false },
        { "reset", 1, server.url("/reset"), {}, 0, 0, true },
        { "reset", 3, server.url("/reset"), {}, 0, 0, true },
        { "refused", 1, refused, {}, 0, 0, true },
        { "refused", 3, refused, {}, 0, 0, true },
        { "silence", 1, server.url("/stall"), {}, 0, 6, true }, // no status: the answer failed
        { "proxy port out of range", 1, server.url("/page"), badProxy, 0, 0, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.generation));
        CallRecord record = recordOf(c.generation, c.url, c.proxy);
        EXPECT_EQ(record.httpStatus, c.status);
        EXPECT_EQ(record.bodyBytes, c.bodyBytes);
        EXPECT_EQ(record.networkFailure, c.networkFailure);
    }
}

} // namespace
} // namespace pollinet::test
