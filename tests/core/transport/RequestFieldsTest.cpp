#include "TransportTestFixture.h"

namespace pollinet::test {
namespace {

class RequestFields : public TransportTest {
protected:
    RequestFields()
    {
        server.route("/echo", [](auto&) { return FixtureResponse::withText("ok"); });
    }
};

// A CR, LF or NUL would end a header line (or cut the URL) on the wire: the request fails, naming
// the field, before a byte is sent.
TEST_F(RequestFields, a_line_break_or_nul_in_a_field_fails_the_request_before_it_is_sent)
{
    struct Case {
        const char* field;
        std::string agent;
        std::vector<std::string> headerLines;
        std::vector<std::string> cookieLines;
        std::string urlSuffix;
        std::string message;
    };
    const Case cases[] = {
        { "agent CR LF", "Agent/1\r\nX-Injected: 1", {}, {}, "",
            "The user agent holds a line break (CR), which cannot be sent" },
        { "agent NUL", std::string("Agent\0/1", 8), {}, {}, "",
            "The user agent holds a NUL character, which cannot be sent" },
        { "header value LF", "", { "X-Fine=1", "X-Api-Key=k\nGET /second HTTP/1.1" }, {}, "",
            "Custom header line 2 holds a line break (LF), which cannot be sent" },
        { "header name CR", "", { "X\rY=1" }, {}, "",
            "Custom header line 1 holds a line break (CR), which cannot be sent" },
        { "cookie LF", "", {}, { "", "a=1\nX-Injected: 1" }, "",
            "Cookie line 2 holds a line break (LF), which cannot be sent" },
        { "URL CR LF", "", {}, {}, "?q=1\r\nX-Injected: 1",
            "The URL holds a line break (CR), which cannot be sent" },
        { "URL NUL", "", {}, {}, std::string("?q=1\0/other", 11),
            "The URL holds a NUL character, which cannot be sent" },
    };
    for (BackEnd backEnd : BothBackEnds) {
        for (const auto& c : cases) {
            SCOPED_TRACE(nameOf(backEnd) + " " + c.field);
            options.userAgent = c.agent;
            options.headerLines = c.headerLines;
            options.cookieLines = c.cookieLines;
            Error error
                = failureOf([&] { return get(backEnd, server.url("/echo") + c.urlSuffix); });
            EXPECT_EQ(error.kind(), "ERequestFieldError");
            EXPECT_EQ(error.message(), c.message);
        }
    }
    EXPECT_EQ(server.requestCount(), 0u);
}

TEST_F(RequestFields, a_break_that_trimming_removes_or_a_line_that_is_never_sent_is_no_failure)
{
    options.headerLines = { "X-One = 1\r", std::string("no equals\0sign", 14) };
    for (BackEnd backEnd : BothBackEnds) {
        SCOPED_TRACE(nameOf(backEnd));
        EXPECT_NO_THROW(get(backEnd, server.url("/echo")));
        EXPECT_EQ(server.lastRequest().header("X-One"), "1");
    }
}

} // namespace
} // namespace pollinet::test
