#include "TransportTestFixture.h"

namespace pollinet::test {
namespace {

class Redirects : public TransportTest {
protected:
    Redirects()
    {
        server.route("/final", [](auto&) { return FixtureResponse::withText("done"); });
    }

    // /chain/1 redirects to /chain/2 and so on; /chain/length redirects to /final.
    void chainOf(int length, int status = 302)
    {
        for (int i = 1; i <= length; ++i) {
            std::string next = i == length ? "/final" : "/chain/" + std::to_string(i + 1);
            server.route("/chain/" + std::to_string(i),
                [=](auto&) { return FixtureResponse::redirectTo(status, next); });
        }
    }

    std::vector<std::string> methodsSeen() const
    {
        std::vector<std::string> methods;
        for (const auto& request : server.requests())
            methods.push_back(request.method + " " + request.path);
        return methods;
    }
};

using Methods = std::vector<std::string>;

TEST_F(Redirects, openssl_v1_with_follow_off_ends_at_a_redirect_with_empty_success)
{
    switches.followRedirects = false;
    chainOf(1);
    EXPECT_EQ(get(OpenSslV1, server.url("/chain/1")), "");
    EXPECT_EQ(server.requestCount(), 1u);
}

TEST_F(Redirects, openssl_v1_follows_eight_redirects)
{
    chainOf(8);
    EXPECT_EQ(get(OpenSslV1, server.url("/chain/1")), "done");
    EXPECT_EQ(server.requestCount(), 9u);
}

TEST_F(Redirects, openssl_v1_ends_a_ten_redirect_chain_at_the_ninth_answer_with_empty_success)
{
    chainOf(10);
    EXPECT_EQ(get(OpenSslV1, server.url("/chain/1")), "");
    EXPECT_EQ(server.requestCount(), 9u);
    EXPECT_EQ(server.lastRequest().path, "/chain/9");
}

TEST_F(Redirects, openssl_v1_fails_a_redirect_status_without_location)
{
    server.route("/nowhere", [](auto&) { return FixtureResponse::withStatus(302, "Found", "x"); });
    Error error = failureOf([&] { return get(OpenSslV1, server.url("/nowhere")); });
    EXPECT_EQ(error.kind(), "EIdHTTPProtocolException");
    EXPECT_EQ(error.message(), "HTTP/1.1 302 Found");
}

TEST_F(Redirects, openssl_v1_continues_with_get_only_after_303)
{
    struct Case {
        int status;
        Methods seen;
        const char* bodyAtFinal;
    };
    const Case cases[] = {
        { 303, { "POST /chain/1", "GET /final" }, "" },
        { 302, { "POST /chain/1", "POST /final" }, "k=v" },
        { 301, { "POST /chain/1", "POST /final" }, "k=v" },
        { 307, { "POST /chain/1", "POST /final" }, "k=v" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        FixtureHttpServer fresh;
        fresh.route("/chain/1",
            [&](auto&) { return FixtureResponse::redirectTo(c.status, fresh.url("/final")); });
        fresh.route("/final", [](auto&) { return FixtureResponse::withText("done"); });
        EXPECT_EQ(post(OpenSslV1, fresh.url("/chain/1"), { "k=v" }), "done");
        auto requests = fresh.requests();
        ASSERT_EQ(requests.size(), 2u);
        EXPECT_EQ(requests[0].method + " " + requests[0].path, c.seen[0]);
        EXPECT_EQ(requests[1].method + " " + requests[1].path, c.seen[1]);
        EXPECT_EQ(requests[1].body, c.bodyAtFinal);
    }
}

TEST_F(Redirects, openssl_v1_head_follows_redirects_as_head)
{
    chainOf(2, 301);
    EXPECT_NE(head(OpenSslV1, server.url("/chain/1")), "");
    EXPECT_EQ(methodsSeen(), (Methods { "HEAD /chain/1", "HEAD /chain/2", "HEAD /final" }));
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

TEST_F(Redirects, openssl_v3_follows_redirects_with_the_switch_off)
{
    switches.followRedirects = false;
    chainOf(1);
    EXPECT_EQ(get(OpenSslV3, server.url("/chain/1")), "done\r\n");
}

TEST_F(Redirects, openssl_v3_follows_five_redirects)
{
    chainOf(5);
    EXPECT_EQ(get(OpenSslV3, server.url("/chain/1")), "done\r\n");
    EXPECT_EQ(server.requestCount(), 6u);
}

TEST_F(Redirects, openssl_v3_ends_at_a_sixth_redirect_answer_as_success_with_its_body)
{
    chainOf(10);
    EXPECT_EQ(get(OpenSslV3, server.url("/chain/1")), "redirect body\r\n");
    EXPECT_EQ(server.requestCount(), 6u);
    EXPECT_EQ(server.lastRequest().path, "/chain/6");
}

TEST_F(Redirects, openssl_v3_changes_the_method_by_status)
{
    struct Case {
        const char* method;
        int status;
        const char* methodAtFinal;
    };
    const Case cases[] = {
        { "POST", 301, "GET" },
        { "POST", 302, "GET" },
        { "POST", 303, "GET" },
        { "POST", 307, "POST" },
        { "POST", 308, "POST" },
        { "HEAD", 303, "HEAD" },
        { "HEAD", 302, "HEAD" },
        { "GET", 303, "GET" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.method) + " " + std::to_string(c.status));
        FixtureHttpServer fresh;
        fresh.route("/start",
            [&](auto&) { return FixtureResponse::redirectTo(c.status, fresh.url("/final")); });
        fresh.route("/final", [](auto&) { return FixtureResponse::withText("done"); });
        std::string method = c.method;
        if (method == "POST")
            post(OpenSslV3, fresh.url("/start"), { "k=v" });
        else if (method == "HEAD")
            head(OpenSslV3, fresh.url("/start"));
        else
            get(OpenSslV3, fresh.url("/start"));
        RecordedRequest final = fresh.lastRequest();
        EXPECT_EQ(final.path, "/final");
        EXPECT_EQ(final.method, c.methodAtFinal);
        EXPECT_EQ(final.body, final.method == "POST" ? "k=v" : "");
    }
}

TEST_F(Redirects, openssl_v3_takes_300_with_location_as_an_answer)
{
    server.route("/choices", [](auto&) {
        FixtureResponse response = FixtureResponse::redirectTo(300, "/final");
        response.body = "pick one";
        return response;
    });
    EXPECT_EQ(get(OpenSslV3, server.url("/choices")), "pick one\r\n");
    EXPECT_EQ(server.requestCount(), 1u);
}

} // namespace
} // namespace pollinet::test
