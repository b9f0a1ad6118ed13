/*
 * Checks postForm, which sends name=value fields as a URL-encoded form and returns the body of the
 * answer. It is tried against local servers over both schemes, which behave differently: https
 * checks the certificate, asks for the connection to be closed and returns the body even for an
 * error status, while plain http raises from status 400 on. The encoded body is the same for both,
 * so the tests share one set of fields.
 */
#include "core/transport/FormPost.h"

#include "core/common/Error.h"
#include "support/FixtureHttpServer.h"
#include "support/ScopedTrustedRoots.h"
#include "support/TrustedTestCaTest.h"
#include "support/UnansweredPort.h"

#include <gtest/gtest.h>

using namespace pollinet;
using namespace pollinet::test;

namespace {

// The fields are given unencoded. Their values hold characters that encoding must change: spaces,
// an ampersand, a plus, an at sign, a carriage return and UTF-8 bytes.
const std::vector<std::string> Fields = { "cmd=feedback", "appname=Kelpmar - Pollinet",
    "version=1.0", "feedback=I like it!\rgr\xC3\xBC\xC3\x9F & more", "email=a+b@mail.example" };
// The equals sign after a name stays, a space becomes + and a real plus therefore %2B. UTF-8 text
// is encoded byte by byte, so C3 BC gives %C3%BC.
const std::string EncodedFields = "cmd=feedback&appname=Kelpmar+-+Pollinet&version=1.0"
                                  "&feedback=I+like+it%21%0Dgr%C3%BC%C3%9F+%26+more"
                                  "&email=a%2Bb%40mail.example";

class FormPost : public TrustedTestCaTest { };

TEST_F(FormPost, secure_post_sends_the_form_with_connection_close)
{
    FixtureHttpServer secure(certificates.serverTls());
    secure.route("/php/feedback.php", [](auto&) { return FixtureResponse::withText("OK\r\n"); });

    EXPECT_EQ(postForm(secure.url("/php/feedback.php"), Fields), "OK\r\n");
    RecordedRequest request = secure.lastRequest();
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.header("Connection"), "close");
    EXPECT_EQ(request.header("Content-Type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(request.body, EncodedFields);
}

TEST_F(FormPost, secure_post_returns_the_body_whatever_the_status)
{
    FixtureHttpServer secure(certificates.serverTls());
    secure.route("/", [](auto&) { return FixtureResponse::withStatus(500, "Oops", "broken"); });
    EXPECT_EQ(postForm(secure.url("/"), Fields), "broken");
}

TEST_F(FormPost, secure_post_checks_the_certificate)
{
    FixtureHttpServer wrongHost(certificates.wrongHostTls());
    EXPECT_THROW(postForm(wrongHost.url("/"), Fields), Error);
    // The certificate is refused during the handshake, so nothing of the form reaches the server.
    EXPECT_EQ(wrongHost.requestCount(), 0u);

    // While this object lives the test authority is not among the trusted roots, so the server
    // certificate accepted in the tests above is now refused.
    ScopedTrustedRoots systemRootsOnly;
    FixtureHttpServer secure(certificates.serverTls());
    EXPECT_THROW(postForm(secure.url("/"), Fields), Error);
    EXPECT_EQ(secure.requestCount(), 0u);
}

TEST_F(FormPost, plain_post_sends_the_transport_form_body)
{
    FixtureHttpServer plain;
    plain.route("/php/feedback.php", [](auto&) { return FixtureResponse::withText("OK"); });
    EXPECT_EQ(postForm(plain.url("/php/feedback.php"), Fields), "OK");
    RecordedRequest request = plain.lastRequest();
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.body, EncodedFields);
    // Unlike the secure post, the plain one sends no Connection header.
    EXPECT_TRUE(request.headerValues("Connection").empty());
}

TEST_F(FormPost, plain_post_raises_from_status_400)
{
    FixtureHttpServer plain;
    plain.route(
        "/bad", [](auto&) { return FixtureResponse::withStatus(400, "Bad Request", "no"); });
    // 399 is the last status below the limit, so its body is returned like that of a success.
    plain.route(
        "/moved", [](auto&) { return FixtureResponse::withStatus(399, "Odd", "odd body"); });
    try {
        postForm(plain.url("/bad"), Fields);
        FAIL() << "no error raised";
    } catch (const Error& error) {
        EXPECT_EQ(error.kind(), "EIdHTTPProtocolException");
        // The message is the status line of the answer; the body, no, is not part of it.
        EXPECT_EQ(error.message(), "HTTP/1.1 400 Bad Request");
    }
    EXPECT_EQ(postForm(plain.url("/moved"), Fields), "odd body");
}

TEST_F(FormPost, a_connection_that_is_never_accepted_times_out)
{
    // Connecting never completes here, so the error is a connect timeout and not the read timeout
    // of the next test.
    UnansweredPort unanswered;
    std::string url = "http://127.0.0.1:" + std::to_string(unanswered.port()) + "/";
    try {
        postForm(url, Fields);
        FAIL() << "no error raised";
    } catch (const Error& error) {
        EXPECT_EQ(error.kind(), "EIdConnectTimeout");
    }
}

TEST_F(FormPost, a_silent_server_times_out)
{
    FixtureHttpServer plain;
    plain.route("/", [](auto&) {
        FixtureResponse response = FixtureResponse::withText("OK");
        // The server stalls before the first byte of its answer, so the connection is made but
        // reading gets nothing.
        response.stallAfter = 0;
        return response;
    });
    try {
        postForm(plain.url("/"), Fields);
        FAIL() << "no error raised";
    } catch (const Error& error) {
        EXPECT_EQ(error.kind(), "EIdReadTimeout");
    }
}

TEST_F(FormPost, a_comment_of_ten_thousand_characters_arrives_whole)
{
    FixtureHttpServer plain;
    plain.route("/", [](auto&) { return FixtureResponse::withText("OK"); });
    // The letter x needs no encoding, so the body can be compared with the plain text.
    std::string comment(10000, 'x');
    EXPECT_EQ(postForm(plain.url("/"), { "feedback=" + comment }), "OK");
    EXPECT_EQ(plain.lastRequest().body, "feedback=" + comment);
}

} // namespace
