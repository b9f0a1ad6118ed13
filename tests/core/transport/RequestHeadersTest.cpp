#include "TransportTestFixture.h"

namespace pollinet::test {
namespace {

using Lines = std::vector<std::string>;

const char* const OpenSslV1Accept
    = "Accept: text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8";
const char* const OpenSslV3Accept
    = "Accept: image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, */*";

class RequestHeaders : public TransportTest {
protected:
    RequestHeaders()
    {
        server.route("/echo", [](auto&) { return FixtureResponse::withText("ok"); });
    }

    std::string host() const { return "Host: 127.0.0.1:" + std::to_string(server.port()); }
};

TEST_F(RequestHeaders, openssl_v1_sends_its_own_lines_then_custom_lines_then_cookies)
{
    options.userAgent = "PollinetTest/1.0";
    options.headerLines = { "X-One = 1 ", "X-Colon: skipped", "q=a=b", "=no name" };
    options.cookieLines = { "a=1; b=2", "", "c=3" };
    EXPECT_EQ(get(OpenSslV1, server.url("/echo?x=1")), "ok");
    RecordedRequest request = server.lastRequest();
    EXPECT_EQ(request.requestLine, "GET /echo?x=1 HTTP/1.1");
    EXPECT_EQ(request.headerLines,
        (Lines { host(), OpenSslV1Accept, "Accept-Encoding: deflate, gzip, identity",
            "User-Agent: PollinetTest/1.0", "X-One: 1", "q: a=b", "Cookie: a=1; b=2", "Cookie: c=3",
            "Connection: close" }));
}

TEST_F(RequestHeaders, openssl_v3_sends_its_own_lines_then_custom_lines_then_cookies)
{
    options.userAgent = "PollinetTest/3.0";
    options.headerLines = { "X-One = 1 ", "X-Colon: skipped", "q=a=b", "=no name" };
    options.cookieLines = { "a=1; b=2", "", "c=3" };
    EXPECT_EQ(get(OpenSslV3, server.url("/echo?x=1")), "ok\r\n");
    RecordedRequest request = server.lastRequest();
    EXPECT_EQ(request.requestLine, "GET /echo?x=1 HTTP/1.1");
    EXPECT_EQ(request.headerLines,
        (Lines { host(), OpenSslV3Accept, "User-Agent: PollinetTest/3.0", "X-One: 1", "q: a=b",
            "Cookie: a=1; b=2", "Cookie: c=3", "Connection: close" }));
}

TEST_F(RequestHeaders, no_user_agent_is_sent_when_it_is_empty)
{
    for (BackEnd backEnd : BothBackEnds) {
        SCOPED_TRACE(nameOf(backEnd));
        get(backEnd, server.url("/echo"));
        EXPECT_TRUE(server.lastRequest().headerValues("User-Agent").empty());
    }
}

TEST_F(RequestHeaders, openssl_v1_puts_its_own_value_in_the_first_custom_line_of_a_client_header)
{
    options.userAgent = "Agent";
    options.headerLines = { "Accept=text/plain", "user-agent=Custom", "Accept-Encoding=br",
        "Host=elsewhere.invalid", "Accept=second" };
    get(OpenSslV1, server.url("/echo"));
    // libcurl puts Host first wherever it stands in the list.
    EXPECT_EQ(server.lastRequest().headerLines,
        (Lines { host(), OpenSslV1Accept, "user-agent: Agent",
            "Accept-Encoding: deflate, gzip, identity", "Accept: second", "Connection: close" }));
}

TEST_F(RequestHeaders, openssl_v1_sends_a_custom_user_agent_line_when_its_own_is_empty)
{
    options.headerLines = { "User-Agent=Custom" };
    get(OpenSslV1, server.url("/echo"));
    EXPECT_EQ(server.lastRequest().headerValues("User-Agent"), Lines { "Custom" });
}

TEST_F(RequestHeaders, openssl_v3_sends_custom_lines_in_addition_to_its_own)
{
    options.userAgent = "Agent";
    options.headerLines = { "Accept=text/plain", "User-Agent=Custom" };
    get(OpenSslV3, server.url("/echo"));
    RecordedRequest request = server.lastRequest();
    EXPECT_EQ(request.headerValues("Accept"),
        (Lines { "image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, */*", "text/plain" }));
    EXPECT_EQ(request.headerValues("User-Agent"), (Lines { "Agent", "Custom" }));
}

TEST_F(RequestHeaders, empty_values_and_blank_cookie_lines_are_still_sent)
{
    options.headerLines = { "X-Empty=" };
    options.cookieLines = { "   " };
    for (BackEnd backEnd : BothBackEnds) {
        SCOPED_TRACE(nameOf(backEnd));
        get(backEnd, server.url("/echo"));
        RecordedRequest request = server.lastRequest();
        EXPECT_EQ(request.headerValues("X-Empty"), Lines { "" });
        EXPECT_EQ(request.headerValues("Cookie"), Lines { "" });
    }
}

class PostBody : public RequestHeaders, public ::testing::WithParamInterface<BackEnd> { };

TEST_P(PostBody, is_form_encoded_with_its_own_character_set)
{
    EXPECT_NO_THROW(post(
        GetParam(), server.url("/echo"), { "q=apple pie", "x=a&b", "c=\xC3\xA7", "k=!$'()@" }));
    RecordedRequest request = server.lastRequest();
    EXPECT_EQ(request.requestLine, "POST /echo HTTP/1.1");
    // A space becomes "+", and an "&" inside a value becomes %26 so that it can't be taken for a
    // separator. The two UTF-8 bytes of "ç" are escaped one by one. The "=" between name and value
    // stays as it is.
    EXPECT_EQ(request.body, "q=apple+pie&x=a%26b&c=%C3%A7&k=%21%24%27%28%29%40");
    EXPECT_EQ(request.header("Content-Type"), "application/x-www-form-urlencoded");
    // The length counts the encoded body, which is 49 bytes here.
    EXPECT_EQ(request.header("Content-Length"), std::to_string(request.body.size()));
}

TEST_P(PostBody, keeps_its_content_type_beside_a_custom_one)
{
    options.headerLines = { "Content-Type=text/plain" };
    EXPECT_NO_THROW(post(GetParam(), server.url("/echo"), { "q=1" }));
    EXPECT_EQ(server.lastRequest().headerValues("Content-Type"),
        (Lines { "application/x-www-form-urlencoded", "text/plain" }));
    EXPECT_NO_THROW(get(GetParam(), server.url("/echo")));
    EXPECT_EQ(server.lastRequest().headerValues("Content-Type"), Lines { "text/plain" });
}

TEST_P(PostBody, of_no_fields_is_empty)
{
    EXPECT_NO_THROW(post(GetParam(), server.url("/echo"), {}));
    EXPECT_EQ(server.lastRequest().body, "");
    EXPECT_EQ(server.lastRequest().method, "POST");
}

INSTANTIATE_TEST_SUITE_P(BothBackEnds, PostBody, ::testing::ValuesIn(BothBackEnds),
    [](const auto& info) { return info.param == OpenSslV3 ? "openssl_v3" : "openssl_v1"; });

} // namespace
} // namespace pollinet::test
