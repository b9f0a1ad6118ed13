/*
 * Runs sendFeedback against local servers to check its order of attempts: the secure URL first,
 * then the plain one if the first attempt raises. The plain server's request count shows whether
 * the fallback was used.
 */
#include "core/services/FeedbackSender.h"

#include "core/common/Error.h"
#include "support/FixtureHttpServer.h"
#include "support/LoopbackPorts.h"
#include "support/TrustedTestCaTest.h"

#include <gtest/gtest.h>

using namespace pollinet;
using namespace pollinet::test;

namespace {

// The CR, ampersand, plus sign and UTF-8 bytes are here so that a send is tried with values that
// are not plain ASCII words.
const std::vector<std::string> Fields = { "cmd=feedback", "appname=Kelpmar - Pollinet",
    "version=1.0", "feedback=I like it!\rgr\xC3\xBC\xC3\x9F & more", "email=a+b@mail.example" };

class FeedbackSender : public TrustedTestCaTest { };

TEST_F(FeedbackSender, plain_http_is_tried_only_when_the_secure_attempt_raises)
{
    FixtureHttpServer plain;
    plain.route("/php/feedback.php", [](auto&) { return FixtureResponse::withText("OK"); });
    // Nothing listens on this port, so the secure connection fails and the attempt raises.
    int closed = unusedLoopbackPort();
    FeedbackEndpoints endpoints { "https://127.0.0.1:" + std::to_string(closed)
            + "/php/feedback.php",
        plain.url("/php/feedback.php") };
    EXPECT_EQ(sendFeedback(endpoints, Fields), "OK");
    EXPECT_EQ(plain.requestCount(), 1u);

    FixtureHttpServer secure(certificates.serverTls());
    // Lower-case "ok" does not count as received, yet it is still an answer and must not trigger
    // the plain attempt.
    secure.route("/php/feedback.php", [](auto&) { return FixtureResponse::withText("ok"); });
    endpoints.secureUrl = secure.url("/php/feedback.php");
    EXPECT_EQ(sendFeedback(endpoints, Fields), "ok");
    EXPECT_EQ(plain.requestCount(), 1u); // any answer of the secure attempt is final
}

TEST_F(FeedbackSender, both_attempts_failing_give_an_empty_answer)
{
    FixtureHttpServer plain;
    // The 503 reply also carries "OK", so returning its text despite the status would look like
    // success.
    plain.route(
        "/php/feedback.php", [](auto&) { return FixtureResponse::withStatus(503, "Busy", "OK"); });
    int closed = unusedLoopbackPort();
    FeedbackEndpoints endpoints { "https://127.0.0.1:" + std::to_string(closed)
            + "/php/feedback.php",
        plain.url("/php/feedback.php") };
    EXPECT_EQ(sendFeedback(endpoints, Fields), "");
    EXPECT_EQ(plain.requestCount(), 1u);
}

} // namespace
