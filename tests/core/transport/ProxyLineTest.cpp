#include "core/transport/ProxyLine.h"

#include <gtest/gtest.h>

using namespace pollinet;

TEST(ProxyLine, scheme_and_strip)
{
    EXPECT_EQ(proxyScheme("SOCKS5://h:1"), "socks5");
    EXPECT_EQ(proxyScheme("h:1"), "");
    EXPECT_EQ(proxyScheme("://h:1"), "");
    EXPECT_EQ(stripProxyScheme("http://a://b"), "a://b");
    EXPECT_EQ(stripProxyScheme("h:1"), "h:1");
}

TEST(ProxyLine, proxy_lines_give_the_five_texts)
{
    struct Case {
        const char* line;
        ProxyType defaultType;
        ProxyFields expected;
    } cases[] = {
        { "socks5://proxy.example:1080", ProxyType::Http,
            { ProxyType::Socks5, "proxy.example", "1080", "", "" } },
        { "HTTPS://p:3128", ProxyType::Socks4, { ProxyType::Http, "p", "3128", "", "" } },
        { "Socks://p:1080:user:secret", ProxyType::Http,
            { ProxyType::Socks5, "p", "1080", "user", "secret" } },
        { "ftp://p:21", ProxyType::Socks4A, { ProxyType::Socks4A, "p", "21", "", "" } },
        { "p:3128", ProxyType::Socks4A, { ProxyType::Socks4A, "p", "3128", "", "" } },
        { "p:1:u", ProxyType::Http, { ProxyType::Http, "p", "1", "u", "" } },
        { "p:1:u:pw:extra", ProxyType::Http, { ProxyType::Http, "p", "1", "u", "pw" } },
        { " socks5://p:1", ProxyType::Http, { ProxyType::Http, "p", "1", "", "" } },
        { "p:", ProxyType::Http, { ProxyType::Http, "p", "", "", "" } },
        { "cafe:8080", ProxyType::Http, { ProxyType::Http, "cafe", "8080", "", "" } },
        { "10.0.0.1:3128:u:p", ProxyType::Http, { ProxyType::Http, "10.0.0.1", "3128", "u", "p" } },
        { "socks4a://p:abc", ProxyType::Http, { ProxyType::Socks4A, "p", "abc", "", "" } },
        // Empty fields, told from an address written with colons.
        { "p:8080::secret", ProxyType::Http, { ProxyType::Http, "p", "8080", "", "secret" } },
        { "socks5://p::user:secret", ProxyType::Http,
            { ProxyType::Socks5, "p", "", "user", "secret" } },
        { "cafe:8080::beef", ProxyType::Http, { ProxyType::Http, "cafe", "8080", "", "beef" } },
        { "cafe::user:pw", ProxyType::Http, { ProxyType::Http, "cafe", "", "user", "pw" } },
        // A proxy written as a URL.
        { "http://user:pass@proxy.example:3128", ProxyType::Socks5,
            { ProxyType::Http, "proxy.example", "3128", "user", "pass" } },
        { "socks5://bob:p%40ss%3Aw@10.0.0.2:1080/", ProxyType::Http,
            { ProxyType::Socks5, "10.0.0.2", "1080", "bob", "p@ss:w" } },
        { "alice@p:3128", ProxyType::Http, { ProxyType::Http, "p", "3128", "alice", "" } },
        { "u:p@ss@p:3128", ProxyType::Http, { ProxyType::Http, "p", "3128", "u", "p@ss" } },
        { "p:3128:me@mail.example:pw", ProxyType::Http,
            { ProxyType::Http, "p", "3128", "me@mail.example", "pw" } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        ProxyFields got = parseProxyLine(c.line, c.defaultType);
        EXPECT_EQ(got.type, c.expected.type);
        EXPECT_EQ(got.host, c.expected.host);
        EXPECT_EQ(got.port, c.expected.port);
        EXPECT_EQ(got.user, c.expected.user);
        EXPECT_EQ(got.password, c.expected.password);
    }
}

// Sending such a request without a proxy would show the target the user's own address.
TEST(ProxyLine, a_line_without_a_readable_host_raises_naming_its_problem_not_its_password)
{
    const std::string noPort = "holds no \":\" after its scheme, so no port can be read "
                               "(host:port expected)";
    const std::string emptyHost = "has an empty host (host:port expected)";
    const std::string colons = "holds an address written with colons, which a proxy line cannot "
                               "name; use a host name or an IPv4 address";
    struct Case {
        const char* line;
        std::string problem;
    } cases[] = {
        { "hostonly", noPort },
        { "socks4://hostonly", noPort },
        { "user@hunter2", noPort },
        { "://p:8", emptyHost }, // nothing before "://": kept, so the host is empty
        { ":8080:user:hunter2", emptyHost },
        { "socks5://:1080", emptyHost },
        { "[::1]:8080", colons },
        { "::1:8080:user:hunter2", colons },
        { "http://2001:db8::1:3128", colons },
        { "2001:db8:0:0:0:0:0:1", colons },
        { "fe80::1%eth0:8080", colons },
        { "fe80::1:8080", colons },
        { "http://u:hunter2@[::1]:8080", colons },
        { "http://u:hunter2@:8080", emptyHost },
        { "http://u:hunter2@p", noPort },
        { "u:hunter2@p:1:u2:pw",
            "gives a user name both before its host and after its port "
            "(user:password@host:port or host:port:user:password expected)" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        try {
            parseProxyLine(c.line, ProxyType::Http);
            ADD_FAILURE() << "no error raised";
        } catch (const ProxyLineError& error) {
            EXPECT_EQ(error.kind(), "EProxyError");
            EXPECT_EQ(error.message(), "The proxy line " + c.problem);
            EXPECT_EQ(error.message().find("hunter2"), std::string::npos);
        }
    }
}

TEST(ProxyLine, the_bars_line_trims_the_host_but_not_the_username)
{
    struct Case {
        std::string host;
        int port;
        std::string user, pass;
        std::optional<std::string> line;
    } cases[] = {
        { "  10.0.0.1 ", 3128, "", "secret", "10.0.0.1:3128" },
        { "h", 3128, "user", "", "h:3128:user:" },
        { "h", 1080, "  ", "p", "h:1080:  :p" },
        { "h", 65535, "u", "p:w", "h:65535:u:p:w" },
        { " \t ", 1080, "u", "p", std::nullopt },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.host);
        EXPECT_EQ(buildProxyLine(c.host, c.port, c.user, c.pass), c.line);
    }
}
