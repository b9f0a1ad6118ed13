#include "TransportTestFixture.h"

#include "support/TempDir.h"
#include "support/TestCertificates.h"
#include "support/UnansweredPort.h"

namespace pollinet::test {
namespace {

class Outcome : public TransportTest { };

TEST_F(Outcome, openssl_v1_fails_every_status_outside_2xx_with_its_status_line)
{
    struct Case {
        int status;
        const char* reason;
    };
    const Case cases[]
        = { { 404, "Not Found" }, { 401, "Unauthorized" }, { 407, "Proxy Authentication Required" },
              { 500, "Internal Server Error" }, { 304, "Not Modified" }, { 399, "Odd" } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        server.route(
            "/status", [&](auto&) { return FixtureResponse::withStatus(c.status, c.reason, "b"); });
        Error error = failureOf([&] { return get(OpenSslV1, server.url("/status")); });
        EXPECT_EQ(error.kind(), "EIdHTTPProtocolException");
        EXPECT_EQ(error.message(), "HTTP/1.1 " + std::to_string(c.status) + " " + c.reason);
    }
}

TEST_F(Outcome, openssl_v1_takes_any_2xx_as_success)
{
    server.route(
        "/created", [](auto&) { return FixtureResponse::withStatus(201, "Created", "new"); });
    server.route("/empty", [](auto&) { return FixtureResponse::withStatus(204, "No Content"); });
    EXPECT_EQ(get(OpenSslV1, server.url("/created")), "new");
    EXPECT_EQ(get(OpenSslV1, server.url("/empty")), "");
}

TEST_F(Outcome, openssl_v3_fails_statuses_from_400_except_401_and_407)
{
    server.route(
        "/missing", [](auto&) { return FixtureResponse::withStatus(404, "Not Found", "x"); });
    server.route(
        "/broken", [](auto&) { return FixtureResponse::withStatus(500, "Internal Server Error"); });
    server.route("/gone", [](auto&) { return FixtureResponse::withStatus(410, "Gone"); });
    server.route("/bare", [](auto&) {
        return FixtureResponse::rawBytes(
            "HTTP/1.1 404\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
    });
    struct Case {
        std::function<std::string()> call;
        const char* message;
    };
    const Case cases[] = {
        { [&] { return get(OpenSslV3, server.url("/missing")); }, "httpGET: Status# 404Not Found" },
        { [&] { return post(OpenSslV3, server.url("/broken"), { "a=b" }); },
            "httpPOST: Status# 500Internal Server Error" },
        { [&] { return head(OpenSslV3, server.url("/gone")); }, "httpHEAD: Status# 410Gone" },
        { [&] { return get(OpenSslV3, server.url("/bare")); }, "httpGET: Status# 404" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        Error error = failureOf(c.call);
        EXPECT_EQ(error.kind(), "EHttpException");
        EXPECT_EQ(error.message(), c.message);
    }
}

TEST_F(Outcome, openssl_v3_returns_the_body_of_401_407_and_other_3xx)
{
    struct Case {
        int status;
        const char* reason;
    };
    const Case cases[] = { { 401, "Unauthorized" }, { 407, "Proxy Authentication Required" },
        { 302, "Found" }, { 304, "Not Modified" } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        server.route("/status", [&](auto&) {
            return FixtureResponse::withStatus(c.status, c.reason, c.status == 304 ? "" : "answer");
        });
        EXPECT_EQ(get(OpenSslV3, server.url("/status")), c.status == 304 ? "" : "answer\r\n");
    }
}

TEST_F(Outcome, a_refused_connection_fails_with_the_library_message)
{
    int closedPort;
    {
        FixtureHttpServer gone;
        closedPort = gone.port();
    }
    std::string url = "http://127.0.0.1:" + std::to_string(closedPort) + "/";
    Error classic = failureOf([&] { return get(OpenSslV1, url); });
    EXPECT_EQ(classic.kind(), "ESocketError");
    EXPECT_NE(classic.message().find("port " + std::to_string(closedPort)), std::string::npos)
        << classic.message();
    Error modern = failureOf([&] { return get(OpenSslV3, url); });
    EXPECT_EQ(modern.kind(), "EHttpException");
    EXPECT_TRUE(modern.message().starts_with("httpGET: Error# 7Failed to connect"))
        << modern.message();
}

TEST_F(Outcome, an_empty_reply_is_a_network_failure)
{
    server.route("/nothing", [](auto&) { return FixtureResponse::rawBytes(""); });
    EXPECT_EQ(
        failureOf([&] { return get(OpenSslV1, server.url("/nothing")); }).kind(), "ESocketError");
    EXPECT_EQ(failureOf([&] { return head(OpenSslV3, server.url("/nothing")); }).message(),
        "httpHEAD: Error# 52Empty reply from server");
}

TEST_F(Outcome, openssl_v1_connect_time_out_is_EIdConnectTimeout)
{
    UnansweredPort silent;
    options.connectTimeout = std::chrono::milliseconds(300);
    Error error = failureOf(
        [&] { return get(OpenSslV1, "http://127.0.0.1:" + std::to_string(silent.port()) + "/"); });
    EXPECT_EQ(error.kind(), "EIdConnectTimeout");
    EXPECT_EQ(error.message(), "Connect timed out.");
}

TEST_F(Outcome, openssl_v1_read_time_out_is_EIdReadTimeout_while_waiting_or_mid_body)
{
    server.route("/silent", [](auto&) {
        FixtureResponse response = FixtureResponse::withText("never");
        response.stallAfter = 0;
        return response;
    });
    server.route("/stall", [](auto&) {
        FixtureResponse response = FixtureResponse::rawBytes(
            "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nthe first part");
        response.stallAfter = response.raw->size();
        return response;
    });
    options.responseTimeout = std::chrono::milliseconds(300);
    for (const char* path : { "/silent", "/stall" }) {
        SCOPED_TRACE(path);
        Error error = failureOf([&] { return get(OpenSslV1, server.url(path)); });
        EXPECT_EQ(error.kind(), "EIdReadTimeout");
        EXPECT_EQ(error.message(), "Read timed out.");
    }
}

TEST_F(Outcome, openssl_v3_idle_time_out_ends_a_stalled_connect_or_body)
{
    UnansweredPort silent;
    server.route("/stall", [](auto&) {
        FixtureResponse response = FixtureResponse::rawBytes(
            "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nthe first part");
        response.stallAfter = response.raw->size();
        return response;
    });
    options.connectTimeout = std::chrono::milliseconds(1); // one second of silence
    options.responseTimeout = std::chrono::milliseconds(999999); // not used by this back end
    for (const std::string& url :
        { server.url("/stall"), "http://127.0.0.1:" + std::to_string(silent.port()) + "/" }) {
        SCOPED_TRACE(url);
        Error error = failureOf([&] { return get(OpenSslV3, url); });
        EXPECT_EQ(error.kind(), "EHttpException");
        EXPECT_EQ(error.message(), "httpGET: Error# 8Request aborted on timeout");
    }
}

TEST_F(Outcome, time_outs_limit_each_silence_not_the_whole_answer)
{
    // Forty-odd bytes 40 ms apart: the answer takes longer than either limit, no pause does.
    server.route("/drip", [](auto&) {
        FixtureResponse response
            = FixtureResponse::rawBytes("HTTP/1.1 200 OK\r\nContent-Length: 4\r\n\r\ndrip");
        response.pauseBetweenBytes = std::chrono::milliseconds(40);
        return response;
    });
    options.responseTimeout = std::chrono::milliseconds(500);
    options.connectTimeout = std::chrono::milliseconds(1000);
    EXPECT_EQ(get(OpenSslV1, server.url("/drip")), "drip");
    EXPECT_EQ(get(OpenSslV3, server.url("/drip")), "drip\r\n");
}

class Tls : public TransportTest {
protected:
    Tls()
        : certificates(directory.path())
    {
    }

    TempDir directory;
    TestCertificates certificates;
};

TEST_F(Tls, each_back_end_negotiates_its_own_tls_versions)
{
    ScopedTrustedRoots trust("SSL_CERT_FILE", certificates.caFile());
    FixtureHttpServer secure(certificates.serverTls());
    secure.route("/", [](auto&) { return FixtureResponse::withText("secret"); });
    EXPECT_EQ(get(OpenSslV1, secure.url("/")), "secret");
    EXPECT_EQ(secure.lastRequest().tlsVersion, "TLSv1.2");
    EXPECT_EQ(get(OpenSslV3, secure.url("/")), "secret\r\n");
    EXPECT_EQ(secure.lastRequest().tlsVersion, "TLSv1.3");
}

TEST_F(Tls, curl_ca_bundle_names_the_trusted_roots_too)
{
    ScopedTrustedRoots trust("CURL_CA_BUNDLE", certificates.caFile());
    ::setenv("SSL_CERT_FILE", "/nonexistent/ca.pem", 1); // the bundle variable comes first
    FixtureHttpServer secure(certificates.serverTls());
    secure.route("/", [](auto&) { return FixtureResponse::withText("secret"); });
    EXPECT_EQ(get(OpenSslV1, secure.url("/")), "secret");
    EXPECT_EQ(get(OpenSslV3, secure.url("/")), "secret\r\n");
}

TEST_F(Tls, an_untrusted_certificate_is_a_tls_failure)
{
    ScopedTrustedRoots systemRootsOnly;
    FixtureHttpServer secure(certificates.serverTls());
    Error classic = failureOf([&] { return get(OpenSslV1, secure.url("/")); });
    EXPECT_EQ(classic.kind(), "ETlsError");
    EXPECT_NE(classic.message().find("certificate"), std::string::npos) << classic.message();
    Error modern = failureOf([&] { return get(OpenSslV3, secure.url("/")); });
    EXPECT_TRUE(modern.message().starts_with("httpGET: Error# 60")) << modern.message();
    EXPECT_EQ(secure.requestCount(), 0u);
}

TEST_F(Tls, a_certificate_for_another_host_name_is_a_tls_failure)
{
    ScopedTrustedRoots trust("SSL_CERT_FILE", certificates.caFile());
    FixtureHttpServer secure(certificates.wrongHostTls());
    Error classic = failureOf([&] { return get(OpenSslV1, secure.url("/")); });
    EXPECT_EQ(classic.kind(), "ETlsError");
    EXPECT_NE(classic.message().find("127.0.0.1"), std::string::npos) << classic.message();
    Error modern = failureOf([&] { return get(OpenSslV3, secure.url("/")); });
    EXPECT_TRUE(modern.message().starts_with("httpGET: Error# 60")) << modern.message();
    EXPECT_EQ(secure.requestCount(), 0u);
}

} // namespace
} // namespace pollinet::test
