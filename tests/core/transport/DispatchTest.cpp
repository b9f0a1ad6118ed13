#include "TransportTestFixture.h"

#include <set>

namespace pollinet::test {
namespace {

// The back ends tell themselves apart by the first line of a HEAD result: only the OpenSSL v3 one
// starts with the status line.
TEST_F(TransportTest, the_back_end_of_the_options_takes_the_call)
{
    server.route("/", [](auto&) { return FixtureResponse::withText("x"); });
    for (BackEnd backEnd : { OpenSslV3, OpenSslV1, OpenSslV3 }) {
        SCOPED_TRACE(nameOf(backEnd));
        std::string result = head(backEnd, server.url("/"));
        EXPECT_EQ(result.starts_with("HTTP/1.1 200 OK\r\n"), backEnd == OpenSslV3) << result;
    }
}

TEST_F(TransportTest, switches_are_read_at_the_moment_of_each_call)
{
    server.route("/moved", [](auto&) { return FixtureResponse::redirectTo(302, "/here"); });
    server.route("/here", [](auto&) { return FixtureResponse::withText("here"); });
    EXPECT_EQ(get(OpenSslV1, server.url("/moved")), "here");
    switches.followRedirects = false;
    EXPECT_EQ(get(OpenSslV1, server.url("/moved")), "");
    switches.followRedirects = true;
    EXPECT_EQ(get(OpenSslV1, server.url("/moved")), "here");
}

// Nothing of a call survives it, not even where the server would keep the connection.
TEST_F(TransportTest, every_call_opens_a_connection_of_its_own)
{
    server.route("/", [](auto&) {
        FixtureResponse kept = FixtureResponse::withText("kept");
        kept.keepAlive = true;
        return kept;
    });
    for (BackEnd backEnd : BothBackEnds) {
        SCOPED_TRACE(nameOf(backEnd));
        const size_t before = server.requestCount();
        EXPECT_TRUE(get(backEnd, server.url("/")).starts_with("kept"));
        EXPECT_TRUE(post(backEnd, server.url("/"), { "a=1" }).starts_with("kept"));
        EXPECT_TRUE(get(backEnd, server.url("/")).starts_with("kept"));
        const std::vector<RecordedRequest> requests = server.requests();
        ASSERT_EQ(requests.size(), before + 3);
        std::set<int> ports;
        for (size_t i = before; i < requests.size(); ++i)
            ports.insert(requests[i].peerPort);
        EXPECT_EQ(ports.size(), 3u);
    }
}

} // namespace
} // namespace pollinet::test
