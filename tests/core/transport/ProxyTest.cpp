#include "TransportTestFixture.h"

#include "support/ProxyServers.h"
#include "support/TempDir.h"
#include "support/TestCertificates.h"

namespace pollinet::test {
namespace {

class Proxies : public TransportTest {
protected:
    Proxies()
    {
        server.route("/target", [](auto&) { return FixtureResponse::withText("through"); });
    }

    static ProxyFields via(
        ProxyType type, const ProxyServer& proxy, std::string user = "", std::string password = "")
    {
        return { type, "127.0.0.1", std::to_string(proxy.port()), std::move(user),
            std::move(password) };
    }

    // What a proxy's log shows when it connected to the fixture server.
    std::string targetPort() const { return std::to_string(server.port()); }
};

TEST_F(Proxies, an_empty_host_means_no_proxy_whatever_the_type)
{
    for (BackEnd backEnd : BothBackEnds) {
        SCOPED_TRACE(nameOf(backEnd));
        EXPECT_NO_THROW(
            get(backEnd, server.url("/target"), { ProxyType::Socks5, "", "1", "u", "p" }));
        EXPECT_TRUE(server.lastRequest().headerValues("Via").empty());
    }
}

TEST_F(Proxies, http_proxy_carries_plain_requests_for_both_back_ends)
{
    auto tinyproxy = ProxyServer::tinyproxy();
    for (BackEnd backEnd : BothBackEnds) {
        SCOPED_TRACE(nameOf(backEnd));
        EXPECT_NE(
            get(backEnd, server.url("/target"), via(ProxyType::Http, *tinyproxy)).find("through"),
            std::string::npos);
        EXPECT_NE(server.lastRequest().header("Via").find("tinyproxy"), std::string::npos);
    }
    EXPECT_TRUE(tinyproxy->waitForLog("GET " + server.url("/target")));
}

// An item without keys is requested as its URL and "?", through an HTTP proxy too.
TEST_F(Proxies, through_an_http_proxy_the_absolute_form_keeps_an_empty_query)
{
    const ProxyFields viaServer { ProxyType::Http, "127.0.0.1", std::to_string(server.port()), "",
        "" };
    const std::string base = server.baseUrl();
    struct Case {
        std::string url;
        std::string target;
    } cases[] = {
        { base + "/target?", base + "/target?" },
        { base + "/target?x=1#part", base + "/target?x=1" },
        { base + "/target", base + "/target" },
        { "http://user:secret@127.0.0.1:" + std::to_string(server.port()) + "/target?",
            base + "/target?" },
    };
    for (BackEnd backEnd : BothBackEnds)
        for (const Case& c : cases) {
            SCOPED_TRACE(nameOf(backEnd) + " " + c.url);
            get(backEnd, c.url, viaServer);
            EXPECT_EQ(server.lastRequest().target, c.target);
        }
}

// libcurl takes such a name only where the locale is UTF-8, and then not through every proxy.
// libcurl itself resolves names under "localhost" to this machine; proxies that resolve a name
// themselves are shown it by their logs (this machine's resolver does not know it).
TEST_F(Proxies, an_international_host_name_goes_out_in_its_idna_form_directly_and_through_each)
{
    const std::string port = targetPort();
    const std::string url = "http://b\xC3\xBC"
                            "cher.localhost:"
        + port + "/target?";
    const std::string ascii = "xn--bcher-kva.localhost:" + port;
    for (BackEnd backEnd : BothBackEnds) {
        SCOPED_TRACE(nameOf(backEnd));
        EXPECT_EQ(get(backEnd, url).substr(0, 7), "through");
        EXPECT_EQ(server.lastRequest().header("Host"), ascii);
        const ProxyFields viaServer { ProxyType::Http, "127.0.0.1", port, "", "" };
        EXPECT_EQ(get(backEnd, url, viaServer).substr(0, 7), "through");
        EXPECT_EQ(server.lastRequest().target, "http://" + ascii + "/target?");
        EXPECT_EQ(server.lastRequest().header("Host"), ascii);
    }
    // SOCKS 4 and the OpenSSL v3 back end's SOCKS 5 resolve here, and connect to the address.
    auto dante = ProxyServer::dante();
    EXPECT_EQ(get(OpenSslV1, url, via(ProxyType::Socks4, *dante)), "through");
    EXPECT_EQ(get(OpenSslV3, url, via(ProxyType::Socks5, *dante)).substr(0, 7), "through");
    EXPECT_EQ(server.lastRequest().header("Host"), ascii);
    // The OpenSSL v1 back end's SOCKS 4A and SOCKS 5 let the proxy resolve the name.
    auto socks4a = ProxyServer::socks4a();
    failureOf([&] { return get(OpenSslV1, url, via(ProxyType::Socks4A, *socks4a)); });
    EXPECT_TRUE(socks4a->waitForLog("connect " + ascii)) << socks4a->log();
    failureOf([&] { return get(OpenSslV1, url, via(ProxyType::Socks5, *dante)); });
    EXPECT_TRUE(dante->waitForLog("xn--bcher-kva.localhost")) << dante->log();
}

TEST_F(Proxies, openssl_v1_sends_basic_credentials_without_being_asked)
{
    auto tinyproxy = ProxyServer::tinyproxy(ProxyCredentials { "alice", "s3cret" });
    EXPECT_EQ(
        get(OpenSslV1, server.url("/target"), via(ProxyType::Http, *tinyproxy, "alice", "s3cret")),
        "through");
    // One request reached the proxy: it was not first refused for want of credentials.
    std::string log = tinyproxy->log();
    EXPECT_EQ(log.find("Request ("), log.rfind("Request (")) << log;
    Error error = failureOf([&] {
        return get(
            OpenSslV1, server.url("/target"), via(ProxyType::Http, *tinyproxy, "alice", "wrong"));
    });
    EXPECT_EQ(error.kind(), "EIdHTTPProtocolException");
    EXPECT_TRUE(error.message().starts_with("HTTP/1.0 40")) << error.message();
    EXPECT_EQ(server.requestCount(), 1u);
}

TEST_F(Proxies, openssl_v3_sends_basic_credentials_only_when_user_and_password_are_set)
{
    auto tinyproxy = ProxyServer::tinyproxy(ProxyCredentials { "alice", "s3cret" });
    EXPECT_EQ(
        get(OpenSslV3, server.url("/target"), via(ProxyType::Http, *tinyproxy, "alice", "s3cret")),
        "through\r\n");
    // Without a password no credentials go out; a 407 answer is a success for this back end.
    std::string refused
        = get(OpenSslV3, server.url("/target"), via(ProxyType::Http, *tinyproxy, "alice", ""));
    EXPECT_NE(refused.find("Proxy Authentication Required"), std::string::npos) << refused;
    EXPECT_EQ(server.requestCount(), 1u);
}

TEST_F(Proxies, openssl_v1_tunnels_https_through_an_http_proxy)
{
    TempDir directory;
    TestCertificates certificates(directory.path());
    ScopedTrustedRoots trust("SSL_CERT_FILE", certificates.caFile());
    FixtureHttpServer secure(certificates.serverTls());
    secure.route("/", [](auto&) { return FixtureResponse::withText("tunnelled"); });
    auto tinyproxy = ProxyServer::tinyproxy();
    EXPECT_EQ(get(OpenSslV1, secure.url("/"), via(ProxyType::Http, *tinyproxy)), "tunnelled");
    EXPECT_TRUE(tinyproxy->waitForLog("CONNECT 127.0.0.1:" + std::to_string(secure.port())))
        << tinyproxy->log();
}

TEST_F(Proxies, tls_runs_over_a_socks_connection)
{
    TempDir directory;
    TestCertificates certificates(directory.path());
    ScopedTrustedRoots trust("SSL_CERT_FILE", certificates.caFile());
    FixtureHttpServer secure(certificates.serverTls());
    secure.route("/", [](auto&) { return FixtureResponse::withText("over socks"); });
    auto microsocks = ProxyServer::microsocks();
    EXPECT_EQ(get(OpenSslV1, secure.url("/"), via(ProxyType::Socks5, *microsocks)), "over socks");
    EXPECT_EQ(
        get(OpenSslV3, secure.url("/"), via(ProxyType::Socks5, *microsocks)), "over socks\r\n");
    EXPECT_TRUE(microsocks->waitForLog("connected to 127.0.0.1:" + std::to_string(secure.port())));
    EXPECT_EQ(secure.requestCount(), 2u);
}

TEST_F(Proxies, openssl_v1_port_that_is_not_a_number_becomes_the_type_default)
{
    // Nothing listens on those ports here, so the failure names the port that was tried.
    struct Case {
        ProxyType type;
        const char* port;
    };
    const Case cases[] = { { ProxyType::Http, "8080" }, { ProxyType::Socks5, "1080" },
        { ProxyType::Socks4, "1080" } };
    for (const auto& c : cases) {
        SCOPED_TRACE(proxyTypeWord(c.type));
        Error error = failureOf([&] {
            return get(OpenSslV1, server.url("/target"), { c.type, "127.0.0.1", "abc", "", "" });
        });
        EXPECT_NE(error.message().find(std::string("port ") + c.port), std::string::npos)
            << error.message();
    }
}

TEST_F(Proxies, openssl_v3_fails_on_a_port_that_is_not_a_number)
{
    Error error = failureOf([&] {
        return get(
            OpenSslV3, server.url("/target"), { ProxyType::Http, "127.0.0.1", "abc", "", "" });
    });
    EXPECT_EQ(error.kind(), "EHttpException");
    EXPECT_EQ(server.requestCount(), 0u);
}

TEST_F(Proxies, socks5_without_authentication_for_both_back_ends)
{
    auto microsocks = ProxyServer::microsocks();
    for (BackEnd backEnd : BothBackEnds) {
        SCOPED_TRACE(nameOf(backEnd));
        EXPECT_NE(get(backEnd, server.url("/target"), via(ProxyType::Socks5, *microsocks))
                      .find("through"),
            std::string::npos);
    }
    EXPECT_TRUE(microsocks->waitForLog("connected to 127.0.0.1:" + targetPort()))
        << microsocks->log();
}

TEST_F(Proxies, openssl_v1_socks5_authenticates_with_user_and_password)
{
    auto microsocks = ProxyServer::microsocks(ProxyCredentials { "bob", "pa55" });
    EXPECT_EQ(
        get(OpenSslV1, server.url("/target"), via(ProxyType::Socks5, *microsocks, "bob", "pa55")),
        "through");
    EXPECT_TRUE(microsocks->waitForLog("connected to 127.0.0.1:" + targetPort()));
    Error error = failureOf([&] {
        return get(
            OpenSslV1, server.url("/target"), via(ProxyType::Socks5, *microsocks, "bob", "no"));
    });
    EXPECT_EQ(error.kind(), "EProxyError");
    EXPECT_EQ(server.requestCount(), 1u);
}

TEST_F(Proxies, openssl_v3_socks5_sends_no_credentials)
{
    auto microsocks = ProxyServer::microsocks(ProxyCredentials { "bob", "pa55" });
    Error error = failureOf([&] {
        return get(
            OpenSslV3, server.url("/target"), via(ProxyType::Socks5, *microsocks, "bob", "pa55"));
    });
    EXPECT_TRUE(error.message().starts_with("httpGET: Error# 97")) << error.message();
    EXPECT_EQ(server.requestCount(), 0u);
}

TEST_F(Proxies, socks4_through_dante_for_both_back_ends)
{
    auto dante = ProxyServer::dante();
    for (BackEnd backEnd : BothBackEnds) {
        SCOPED_TRACE(nameOf(backEnd));
        EXPECT_NE(
            get(backEnd, server.url("/target"), via(ProxyType::Socks4, *dante)).find("through"),
            std::string::npos);
    }
    EXPECT_TRUE(dante->waitForLog("127.0.0.1." + targetPort())) << dante->log();
}

TEST_F(Proxies, openssl_v1_socks4a_lets_the_proxy_resolve_the_host_name)
{
    auto socks4a = ProxyServer::socks4a();
    std::string url = "http://localhost:" + targetPort() + "/target";
    EXPECT_EQ(get(OpenSslV1, url, via(ProxyType::Socks4A, *socks4a)), "through");
    EXPECT_TRUE(socks4a->waitForLog("connect localhost:" + targetPort())) << socks4a->log();
}

TEST_F(Proxies, openssl_v3_addresses_socks4a_as_plain_socks4_without_credentials)
{
    // dante refuses the 4A form, so only a plain SOCKS 4 request gets through it.
    auto dante = ProxyServer::dante();
    std::string url = "http://localhost:" + targetPort() + "/target";
    EXPECT_EQ(
        get(OpenSslV3, url, via(ProxyType::Socks4A, *dante, "someone", "secret")), "through\r\n");
    Error classic = failureOf([&] { return get(OpenSslV1, url, via(ProxyType::Socks4A, *dante)); });
    EXPECT_EQ(classic.kind(), "EProxyError");
    EXPECT_EQ(server.requestCount(), 1u);
}

} // namespace
} // namespace pollinet::test
