#include "TransportTestFixture.h"

namespace pollinet::test {
namespace {

class Redirects : public TransportTest {
protected:
    Redirects()
    {
        server.route("/final", [](auto&) { return FixtureResponse::withText("done"); });
    }
};

using Methods = std::vector<std::string>;

// How far each back end follows a chain of redirects, and what it gives at the end.
TEST_F(Redirects, each_back_end_follows_as_many_redirects_as_its_rules_allow)
{
    struct Case {
        const char* what;
        BackEnd backEnd;
        bool followSwitch;
        int chainLength;
        std::string text;
        size_t requests;
        std::string lastPath;
    } cases[] = {
        { "v1, switch off: the redirect ends it, empty success", OpenSslV1, false, 1, "", 1,
            "/chain/1" },
        { "v1 follows eight", OpenSslV1, true, 8, "done", 9, "/final" },
        { "v1 ends ten at the ninth answer, empty success", OpenSslV1, true, 10, "", 9,
            "/chain/9" },
        { "v3 follows whatever the switch says", OpenSslV3, false, 1, "done\r\n", 2, "/final" },
        { "v3 follows five", OpenSslV3, true, 5, "done\r\n", 6, "/final" },
        { "v3 ends at a sixth answer, success with its body", OpenSslV3, true, 10,
            "redirect body\r\n", 6, "/chain/6" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FixtureHttpServer fresh;
        fresh.route("/final", [](auto&) { return FixtureResponse::withText("done"); });
        for (int i = 1; i <= c.chainLength; ++i) {
            std::string next = i == c.chainLength ? "/final" : "/chain/" + std::to_string(i + 1);
            fresh.route("/chain/" + std::to_string(i),
                [=](auto&) { return FixtureResponse::redirectTo(302, next); });
        }
        switches.followRedirects = c.followSwitch;
        EXPECT_EQ(get(c.backEnd, fresh.url("/chain/1")), c.text);
        EXPECT_EQ(fresh.requestCount(), c.requests);
        EXPECT_EQ(fresh.lastRequest().path, c.lastPath);
    }
}

// The method and body each back end goes on with after each redirect status.
TEST_F(Redirects, each_back_end_changes_the_method_by_status_as_its_rules_say)
{
    struct Case {
        BackEnd backEnd;
        const char* method;
        int status;
        const char* methodAtFinal;
    } cases[] = {
        { OpenSslV1, "POST", 303, "GET" },
        { OpenSslV1, "POST", 302, "POST" },
        { OpenSslV1, "POST", 301, "POST" },
        { OpenSslV1, "POST", 307, "POST" },
        { OpenSslV1, "HEAD", 301, "HEAD" },
        { OpenSslV3, "POST", 301, "GET" },
        { OpenSslV3, "POST", 302, "GET" },
        { OpenSslV3, "POST", 303, "GET" },
        { OpenSslV3, "POST", 307, "POST" },
        { OpenSslV3, "POST", 308, "POST" },
        { OpenSslV3, "HEAD", 303, "HEAD" },
        { OpenSslV3, "HEAD", 302, "HEAD" },
        { OpenSslV3, "GET", 303, "GET" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(nameOf(c.backEnd) + " " + c.method + " " + std::to_string(c.status));
        FixtureHttpServer fresh;
        fresh.route("/start",
            [&](auto&) { return FixtureResponse::redirectTo(c.status, fresh.url("/final")); });
        fresh.route("/final", [](auto&) { return FixtureResponse::withText("done"); });
        const std::string method = c.method;
        if (method == "POST")
            post(c.backEnd, fresh.url("/start"), { "k=v" });
        else if (method == "HEAD")
            EXPECT_NE(head(c.backEnd, fresh.url("/start")), "");
        else
            get(c.backEnd, fresh.url("/start"));
        const auto requests = fresh.requests();
        ASSERT_EQ(requests.size(), 2u);
        EXPECT_EQ(requests[0].method + " " + requests[0].path, method + " /start");
        EXPECT_EQ(
            requests[1].method + " " + requests[1].path, std::string(c.methodAtFinal) + " /final");
        EXPECT_EQ(requests[1].body, requests[1].method == "POST" ? "k=v" : "");
    }
}

// What is not a redirect to one back end is an answer, a failing one or not.
TEST_F(Redirects, a_redirect_status_that_is_not_followed_is_an_answer_by_each_back_ends_rules)
{
    server.route("/nowhere", [](auto&) { return FixtureResponse::withStatus(302, "Found", "x"); });
    Error error = failureOf([&] { return get(OpenSslV1, server.url("/nowhere")); });
    EXPECT_EQ(error.kind(), "EIdHTTPProtocolException");
    EXPECT_EQ(error.message(), "HTTP/1.1 302 Found");

    server.route("/choices", [](auto&) {
        FixtureResponse response = FixtureResponse::redirectTo(300, "/final");
        response.body = "pick one";
        return response;
    });
    const size_t before = server.requestCount();
    EXPECT_EQ(get(OpenSslV3, server.url("/choices")), "pick one\r\n");
    EXPECT_EQ(server.requestCount(), before + 1);
}

TEST_F(Redirects, relative_locations_are_resolved_against_the_request_url)
{
    server.route("/dir/start", [](auto&) { return FixtureResponse::redirectTo(302, "../final"); });
    for (BackEnd backEnd : BothBackEnds) {
        SCOPED_TRACE(nameOf(backEnd));
        EXPECT_NO_THROW(get(backEnd, server.url("/dir/start")));
        EXPECT_EQ(server.lastRequest().path, "/final");
    }
}

// As an item's URL does: libcurl would take such a name only where the locale is UTF-8. libcurl
// resolves names under "localhost" to this machine.
TEST_F(Redirects, a_redirect_to_an_international_host_name_goes_out_in_its_idna_form)
{
    const std::string port = std::to_string(server.port());
    server.route("/abroad", [&](auto&) {
        return FixtureResponse::redirectTo(302,
            "http://b\xC3\xBC"
            "cher.localhost:"
                + port + "/final");
    });
    for (BackEnd backEnd : BothBackEnds) {
        SCOPED_TRACE(nameOf(backEnd));
        EXPECT_EQ(get(backEnd, server.url("/abroad")).substr(0, 4), "done");
        EXPECT_EQ(server.lastRequest().path, "/final");
        EXPECT_EQ(server.lastRequest().header("Host"), "xn--bcher-kva.localhost:" + port);
    }
}

} // namespace
} // namespace pollinet::test
