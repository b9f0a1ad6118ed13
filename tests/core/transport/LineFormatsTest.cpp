#include "core/common/IntegerText.h"
#include "core/common/PercentEncoding.h"
#include "core/transport/BackEndProfile.h"
#include "core/transport/CustomHeaderLines.h"
#include "core/transport/HostHeader.h"
#include "core/transport/Transport.h"

#include <gtest/gtest.h>

#include <optional>

namespace pollinet {
namespace {

TEST(CustomHeaderLine, is_split_at_the_first_equals_sign_and_trimmed)
{
    struct Case {
        const char* line;
        std::optional<std::pair<std::string, std::string>> header;
    };
    const Case cases[] = {
        { "X-Name = value ", { { "X-Name", "value" } } },
        { "q=a=b", { { "q", "a=b" } } },
        { "\tX-Tab\t=\tv\t", { { "X-Tab", "v" } } },
        { "X-Empty=", { { "X-Empty", "" } } },
        { "X-Colon: value", std::nullopt },
        { "X-Colon: a=b", { { "X-Colon: a", "b" } } }, // the colon form counts only through its "="
        { "=value", std::nullopt },
        { "  =value", std::nullopt },
        { "", std::nullopt },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        auto header = parseCustomHeaderLine(c.line);
        ASSERT_EQ(header.has_value(), c.header.has_value());
        if (header) {
            EXPECT_EQ(header->name, c.header->first);
            EXPECT_EQ(header->value, c.header->second);
        }
    }
}

TEST(CustomHeaderLine, the_bars_line_trims_the_key_only)
{
    EXPECT_EQ(buildKeyValueLine("  session", ""), "session=");
    EXPECT_EQ(buildKeyValueLine("X-Own-Header", " v "), "X-Own-Header= v ");
    EXPECT_EQ(buildKeyValueLine(" ", "v"), std::nullopt);
}

TEST(CookieLines, each_non_empty_line_is_one_cookie_header_sent_as_typed)
{
    EXPECT_EQ(cookieHeaderLines({ "a=1; b=2", "", " spaced = x ", "   " }),
        (std::vector<std::string> { "Cookie: a=1; b=2", "Cookie:  spaced = x ", "Cookie:    " }));
    EXPECT_TRUE(cookieHeaderLines({}).empty());
}

TEST(FormBody, encodes_names_and_values_apart_and_joins_them_with_ampersands)
{
    struct Case {
        std::vector<std::string> fields;
        const char* body;
    };
    const Case cases[] = {
        { { "q=apple pie", "x=a&b" }, "q=apple+pie&x=a%26b" },
        { { "c=\xC3\xA7" }, "c=%C3%A7" },
        { { "k=!$'()@*-._~" }, "k=%21%24%27%28%29%40*-._%7E" },
        { { "a b=c=d" }, "a+b=c%3Dd" },
        { { "name only" }, "name+only" },
        { { "k=" }, "k=" },
        { { "=v" }, "=v" },
        { { "A-Za-z09=/?#" }, "A-Za-z09=%2F%3F%23" },
        { {}, "" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        EXPECT_EQ(encodeFormBody(c.fields), c.body);
    }
}

TEST(IntegerText, accepts_an_optional_sign_and_digits_only)
{
    struct Case {
        const char* text;
        std::optional<int> value;
    };
    const Case cases[] = {
        { "1500", 1500 },
        { "0", 0 },
        { "-5", -5 },
        { "+7", 7 },
        { "2147483647", 2147483647 },
        { "abc", std::nullopt },
        { "", std::nullopt },
        { "12abc", std::nullopt },
        { " 12", std::nullopt },
        { "12 ", std::nullopt },
        { "1.5", std::nullopt },
        { "+-5", std::nullopt },
        { "+", std::nullopt },
        { "-", std::nullopt },
        { "99999999999", std::nullopt },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(parseIntegerText(c.text), c.value);
    }
}

TEST(IdleTimeout, is_the_connect_time_out_rounded_up_to_seconds_or_thirty)
{
    struct Case {
        long connectTimeoutMs;
        long seconds;
    };
    const Case cases[] = {
        { 1500, 2 },
        { 1000, 1 },
        { 1001, 2 },
        { 1, 1 },
        { 10000, 10 },
        { RequestOptions().connectTimeout.count(), 10 }, // a call's own default
        { 0, 30 },
        { -3000, 30 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.connectTimeoutMs);
        EXPECT_EQ(idleTimeoutSeconds(std::chrono::milliseconds(c.connectTimeoutMs)), c.seconds);
    }
}

TEST(HostHeader, names_the_port_only_when_it_is_not_the_scheme_default)
{
    struct Case {
        const char* url;
        std::optional<std::string> host;
    };
    const Case cases[] = {
        { "http://example.test/a", "example.test" },
        { "http://example.test:80/a", "example.test" },
        { "https://example.test:443/", "example.test" },
        { "http://example.test:8080/", "example.test:8080" },
        { "https://example.test:80/", "example.test:80" },
        { "http://user:secret@example.test:81/", "example.test:81" },
        { "http://[::1]:81/", "[::1]:81" },
        { "http://", std::nullopt },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(hostHeaderValue(c.url), c.host);
    }
}

} // namespace
} // namespace pollinet
