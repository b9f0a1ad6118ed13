#include "TransportTestFixture.h"

namespace pollinet::test {
namespace {

// The back ends tell themselves apart by the first line of a HEAD result: only generation 3
// starts with the status line.
TEST_F(TransportTest, dispatch_picks_generation3_only_for_3)
{
    server.route("/", [](auto&) { return FixtureResponse::withText("x"); });
    for (int generation : { 3, 1, 2, 0, -3 }) {
        SCOPED_TRACE(generation);
        std::string result = head(generation, server.url("/"));
        EXPECT_EQ(result.starts_with("HTTP/1.1 200 OK\r\n"), generation == 3) << result;
    }
}

TEST_F(TransportTest, switches_are_read_at_the_moment_of_each_call)
{
    server.route("/moved", [](auto&) { return FixtureResponse::redirectTo(302, "/here"); });
    server.route("/here", [](auto&) { return FixtureResponse::withText("here"); });
    EXPECT_EQ(get(1, server.url("/moved")), "here");
    switches.followRedirects = false;
    EXPECT_EQ(get(1, server.url("/moved")), "");
    switches.followRedirects = true;
    EXPECT_EQ(get(1, server.url("/moved")), "here");
}

} // namespace
} // namespace pollinet::test
