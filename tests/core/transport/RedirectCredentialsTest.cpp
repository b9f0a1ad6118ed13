#include "TransportTestFixture.h"

#include "core/transport/RedirectCredentials.h"

namespace pollinet::test {
namespace {

using Lines = std::vector<std::string>;

// The lines of a request that carry credentials, and one that does not.
struct Sent {
    Lines authorization, proxyAuthorization, cookie, apiKey;
};

Sent sentBy(const RecordedRequest& request)
{
    return { request.headerValues("Authorization"), request.headerValues("Proxy-Authorization"),
        request.headerValues("Cookie"), request.headerValues("X-Api-Key") };
}

class RedirectCredentials : public TransportTest {
protected:
    RedirectCredentials()
    {
        options.headerLines = { "Authorization=Bearer secret", "X-Api-Key=key",
            "Proxy-Authorization=Basic c2VjcmV0", "cookie=custom=1" };
        options.cookieLines = { "sid=2" };
        for (FixtureHttpServer* s : { &server, &other })
            s->route("/final", [](auto&) { return FixtureResponse::withText("done"); });
    }

    void expectAllSent(const RecordedRequest& request)
    {
        Sent sent = sentBy(request);
        EXPECT_EQ(sent.authorization, Lines { "Bearer secret" });
        EXPECT_EQ(sent.proxyAuthorization, Lines { "Basic c2VjcmV0" });
        EXPECT_EQ(sent.cookie, (Lines { "custom=1", "sid=2" }));
        EXPECT_EQ(sent.apiKey, Lines { "key" });
    }
    void expectOnlyOthersSent(const RecordedRequest& request)
    {
        Sent sent = sentBy(request);
        EXPECT_TRUE(sent.authorization.empty());
        EXPECT_TRUE(sent.proxyAuthorization.empty());
        EXPECT_TRUE(sent.cookie.empty());
        EXPECT_EQ(sent.apiKey, Lines { "key" });
    }

    FixtureHttpServer other;
};

TEST_F(RedirectCredentials, a_redirect_to_another_port_or_host_sends_no_credentials)
{
    const std::string otherHost = "http://localhost:" + std::to_string(server.port()) + "/final";
    for (BackEnd backEnd : BothBackEnds) {
        SCOPED_TRACE(nameOf(backEnd));
        server.route(
            "/start", [&](auto&) { return FixtureResponse::redirectTo(302, other.url("/final")); });
        EXPECT_NO_THROW(get(backEnd, server.url("/start")));
        expectAllSent(server.lastRequest());
        expectOnlyOthersSent(other.lastRequest());

        server.route("/start", [&](auto&) { return FixtureResponse::redirectTo(307, otherHost); });
        EXPECT_NO_THROW(get(backEnd, server.url("/start")));
        auto requests = server.requests();
        ASSERT_GE(requests.size(), 2u);
        EXPECT_EQ(requests.back().header("Host"), "localhost:" + std::to_string(server.port()));
        expectAllSent(requests[requests.size() - 2]);
        expectOnlyOthersSent(requests.back());
    }
}

TEST_F(RedirectCredentials, a_redirect_on_the_same_origin_keeps_them)
{
    server.route("/start", [](auto&) { return FixtureResponse::redirectTo(301, "/final"); });
    for (BackEnd backEnd : BothBackEnds) {
        SCOPED_TRACE(nameOf(backEnd));
        get(backEnd, server.url("/start"));
        EXPECT_EQ(server.lastRequest().path, "/final");
        expectAllSent(server.lastRequest());
    }
}

TEST_F(RedirectCredentials, once_the_chain_has_left_the_first_origin_they_are_not_sent_again)
{
    server.route(
        "/start", [&](auto&) { return FixtureResponse::redirectTo(302, other.url("/bounce")); });
    other.route(
        "/bounce", [&](auto&) { return FixtureResponse::redirectTo(302, server.url("/final")); });
    for (BackEnd backEnd : BothBackEnds) {
        SCOPED_TRACE(nameOf(backEnd));
        get(backEnd, server.url("/start"));
        EXPECT_EQ(server.lastRequest().path, "/final");
        expectOnlyOthersSent(server.lastRequest());
    }
}

TEST(sameOrigin, compares_scheme_host_and_port_with_default_ports_filled_in)
{
    struct Case {
        const char* first;
        const char* second;
        bool same;
    };
    const Case cases[] = {
        { "http://a.example/x", "http://a.example/y?q=1", true },
        { "http://a.example/", "http://a.example:80/", true },
        { "https://a.example/", "https://a.example:443/", true },
        { "HTTP://A.example/", "http://a.EXAMPLE/", true },
        { "http://a.example/", "https://a.example/", false },
        { "http://a.example/", "http://b.example/", false },
        { "http://a.example:8080/", "http://a.example:8081/", false },
        { "http://a.example/", "http://sub.a.example/", false },
        { "http://a.example/", "not a url", false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.first) + " " + c.second);
        EXPECT_EQ(sameOrigin(c.first, c.second), c.same);
    }
}

TEST(withoutCredentialLines, drops_authorization_proxy_authorization_and_cookie_lines_only)
{
    EXPECT_EQ(withoutCredentialLines({ "Host: h", "authorization: x", "Cookie: a=1",
                  "PROXY-AUTHORIZATION: y", "X-Authorization: z", "Cookies: b" }),
        (Lines { "Host: h", "X-Authorization: z", "Cookies: b" }));
}

} // namespace
} // namespace pollinet::test
