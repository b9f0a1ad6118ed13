/*
 * Checks the CallRecord that an HTTP GET fills in, using a loopback server whose routes play
 * complete answers, error statuses, resets, stalls, redirects and slow replies. The tests set up
 * routes and, where needed, the fixture's shared options and switches, then send their requests
 * through recordOf, which hands back the record whether the call returned or raised. Options and
 * switches must be set before that call, because they are passed along with the request. Cases run
 * on the V1 and V3 back ends, a few of them on V1 alone.
 */
#include "TransportTestFixture.h"

#include "support/Compression.h"
#include "support/LoopbackPorts.h"

#include <chrono>
#include <ctime>
#include <thread>

namespace pollinet::test {
namespace {

class CallRecords : public TransportTest {
protected:
    // The record of one GET, whether it returned or raised.
    CallRecord recordOf(BackEnd backEnd, const std::string& url, const ProxyFields& proxy = {})
    {
        // The choice stays in the fixture's options after the call, but each call sets it anew, so
        // a loop over back ends needs no reset.
        options.backEnd = backEnd;
        // Declared outside the try block so that whatever was written to it before an error was
        // raised can still be returned. Only Error is swallowed; another kind of exception would
        // still fail the test.
        CallRecord record;
        try {
            transport.httpGet(url, proxy, { options, switches, &record });
        } catch (const Error&) {
        }
        return record;
    }
};

TEST_F(CallRecords, tell_the_status_the_body_size_and_whether_a_failure_came_on_the_way)
{
    server.route("/page", [](auto&) { return FixtureResponse::withText("hello"); });
    server.route(
        "/missing", [](auto&) { return FixtureResponse::withStatus(404, "Not Found", "no"); });
    server.route("/reset", [](auto&) { return FixtureResponse::connectionReset(); });
    server.route("/stall", [](auto&) {
        FixtureResponse response = FixtureResponse::withText("never all of it");
        // The text has 15 bytes, so the client waits for 9 more that do not come until its
        // time-out ends the call. As the 90 counts the header too, a header of another length
        // would change the 6 body bytes expected in the table.
        response.stallAfter = 90; // the header and 6 bytes of the body
        return response;
    });
    // Keeps the stalled answer from holding up the test for long.
    options.responseTimeout = std::chrono::milliseconds(300);
    const std::string refused = "http://127.0.0.1:" + std::to_string(unusedLoopbackPort()) + "/";
    ProxyFields badProxy;
    badProxy.host = "127.0.0.1";
    // Ports end at 65535, so this proxy is refused before the network is used: the table expects
    // neither a network failure nor a sent request.
    badProxy.port = "99999";
    ProxyFields refusedProxy; // SOCKS 5 on a port nothing listens on: the request never leaves
    refusedProxy.type = ProxyType::Socks5;
    refusedProxy.host = "127.0.0.1";
    refusedProxy.port = std::to_string(unusedLoopbackPort());
    // The two flags vary separately: a reset after the request sets both, a refused connection is
    // a network failure with nothing sent, and a 404 is a complete answer, so no failure. A failed
    // call reports status 0 but still counts the body bytes that came, as the stall case shows
    // with 0 and 6.
    struct Case {
        const char* name;
        BackEnd backEnd;
        std::string url;
        ProxyFields proxy;
        long status;
        std::uint64_t bodyBytes;
        bool networkFailure;
        bool requestSent;
    } cases[] = {
        { "answer", OpenSslV1, server.url("/page"), {}, 200, 5, false, true },
        { "answer", OpenSslV3, server.url("/page"), {}, 200, 5, false, true },
        { "status", OpenSslV1, server.url("/missing"), {}, 404, 2, false, true },
        { "status", OpenSslV3, server.url("/missing"), {}, 404, 2, false, true },
        { "reset", OpenSslV1, server.url("/reset"), {}, 0, 0, true, true },
        { "reset", OpenSslV3, server.url("/reset"), {}, 0, 0, true, true },
        { "refused", OpenSslV1, refused, {}, 0, 0, true, false },
        { "refused", OpenSslV3, refused, {}, 0, 0, true, false },
        { "refused proxy", OpenSslV1, server.url("/page"), refusedProxy, 0, 0, true, false },
        { "silence", OpenSslV1, server.url("/stall"), {}, 0, 6, true,
            true }, // no status: it failed
        { "proxy port out of range", OpenSslV1, server.url("/page"), badProxy, 0, 0, false, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + nameOf(c.backEnd));
        CallRecord record = recordOf(c.backEnd, c.url, c.proxy);
        EXPECT_EQ(record.httpStatus, c.status);
        EXPECT_EQ(record.bodyBytes, c.bodyBytes);
        EXPECT_EQ(record.networkFailure, c.networkFailure);
        EXPECT_EQ(record.requestSent, c.requestSent);
    }
}

TEST_F(CallRecords, tell_the_wait_a_retry_after_header_asks_for)
{
    using namespace std::chrono;
    // An HTTP date whole seconds ahead: the wait is that, less the part of a second gone.
    const auto inTenSeconds = [] {
        // For example, at 12.7 seconds the header names second 22, which leaves a wait of 9.3
        // seconds.
        std::time_t when = system_clock::to_time_t(system_clock::now() + seconds(10));
        char text[64];
        // The literal GMT is true only because gmtime gives UTC. The day and month names follow
        // the C locale, which is English unless the program changes it.
        std::strftime(text, sizeof text, "%a, %d %b %Y %H:%M:%S GMT", std::gmtime(&when));
        return std::string(text);
    };
    struct Case {
        std::string header;
        // Empty when the header must yield no wait at all, which differs from a wait of zero: "0"
        // and a date in the past give zero, while "soon" and "-5" give none.
        std::optional<milliseconds> least;
        // Equal bounds demand an exact value. The dated case needs a range, from 8 to 10 seconds,
        // because its header is written once, when the table is built, and time passes before both
        // back ends have used it.
        milliseconds most;
    } cases[] = {
        { "", std::nullopt, {} },
        { "Retry-After: 5", seconds(5), seconds(5) },
        { "Retry-After: 0", milliseconds(0), milliseconds(0) },
        { "Retry-After: 99999999999999999999999", hours(24), hours(24) }, // a day at most
        { "Retry-After: " + inTenSeconds(), seconds(8), seconds(10) },
        { "Retry-After: Sun, 06 Nov 1994 08:49:37 GMT", milliseconds(0), milliseconds(0) },
        { "Retry-After: soon", std::nullopt, {} },
        { "Retry-After: -5", std::nullopt, {} },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.header);
        server.route("/busy", [&](auto&) {
            FixtureResponse response = FixtureResponse::withStatus(503, "Service Unavailable");
            // The empty entry stands for an answer without the header; sent as a line, it would
            // end the header block early.
            if (!c.header.empty())
                response.headerLines.push_back(c.header);
            return response;
        });
        for (BackEnd backEnd : BothBackEnds) {
            CallRecord record = recordOf(backEnd, server.url("/busy"));
            EXPECT_EQ(record.httpStatus, 503);
            // An ASSERT, not an EXPECT, because the checks below dereference retryAfter and must
            // not be reached when it is empty.
            ASSERT_EQ(record.retryAfter.has_value(), c.least.has_value());
            if (c.least) {
                EXPECT_GE(*record.retryAfter, *c.least);
                EXPECT_LE(*record.retryAfter, c.most);
            }
        }
    }
}

TEST_F(CallRecords, tell_where_a_redirect_chain_ended_and_what_came_back)
{
    // Two hops with different statuses, 302 and then 301, so the expected count of 2 covers both
    // kinds.
    server.route("/first", [&](auto&) { return FixtureResponse::redirectTo(302, "/second"); });
    server.route("/second", [&](auto&) { return FixtureResponse::redirectTo(301, "/page"); });
    server.route("/page", [](auto&) {
        return FixtureResponse::withText("<p>hello</p>", "text/html; charset=utf-8");
    });
    server.route("/plain", [](auto&) { return FixtureResponse::withText("hello"); });
    switches.followRedirects = true;
    struct Case {
        BackEnd backEnd;
        std::string url;
        std::string finalUrl;
        int redirects;
        std::string contentType;
    } cases[] = {
        { OpenSslV1, server.url("/first"), server.url("/page"), 2, "text/html; charset=utf-8" },
        { OpenSslV3, server.url("/first"), server.url("/page"), 2, "text/html; charset=utf-8" },
        { OpenSslV1, server.url("/plain"), server.url("/plain"), 0, "text/plain" },
        { OpenSslV3, server.url("/plain"), server.url("/plain"), 0, "text/plain" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url + " " + nameOf(c.backEnd));
        CallRecord record = recordOf(c.backEnd, c.url);
        EXPECT_EQ(record.httpStatus, 200);
        // Without a redirect this is the requested address itself, as the /plain cases expect.
        EXPECT_EQ(record.finalUrl, c.finalUrl);
        EXPECT_EQ(record.redirects, c.redirects);
        EXPECT_EQ(record.contentType, c.contentType);
        // Zero is allowed, since a loopback connection can take less than a millisecond; -1 would
        // mean that no connection was made.
        EXPECT_GE(record.connectMs, 0);
        EXPECT_GE(record.firstByteMs, record.connectMs);
    }
}

TEST_F(CallRecords, count_the_bytes_on_the_wire_apart_from_the_decoded_body)
{
    // One repeated letter compresses to a tiny fraction of its 20000 bytes, which sets the wire
    // count and the body count far apart.
    const std::string page(20000, 'a');
    server.route("/packed", [&](auto&) {
        // In zlib's terms 31 is the largest window, 15, plus 16 for a gzip wrapper, so the bytes
        // match the Content-Encoding line below.
        FixtureResponse response = FixtureResponse::withText(compressed(page, 31));
        response.headerLines.push_back("Content-Encoding: gzip");
        return response;
    });
    server.route("/redirect", [&](auto&) { return FixtureResponse::redirectTo(302, "/packed"); });
    switches.followRedirects = true;
    for (BackEnd backEnd : BothBackEnds) {
        SCOPED_TRACE(nameOf(backEnd));
        CallRecord direct = recordOf(backEnd, server.url("/packed"));
        EXPECT_EQ(direct.bodyBytes, page.size());
        // The compressed body and the header lines: far fewer bytes than the page, yet more
        // than the compressed body alone.
        EXPECT_GT(direct.wireBytes, compressed(page, 31).size());
        // The bound is 2000 bytes, which leaves ample room for the header lines but would catch a
        // count of decoded bytes.
        EXPECT_LT(direct.wireBytes, page.size() / 10);
        // A redirect's answer came over the wire too.
        CallRecord redirected = recordOf(backEnd, server.url("/redirect"));
        // Both calls end with the same packed answer, so the difference is what the 302 itself
        // took.
        EXPECT_GT(redirected.wireBytes, direct.wireBytes);
    }
}

TEST_F(CallRecords, tell_the_times_to_connect_and_to_the_first_byte_of_the_answer)
{
    server.route("/slow", [](auto&) {
        // The wait comes before the answer is handed to the server, so it delays the first byte
        // and not just the end of the body.
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        return FixtureResponse::withText("late");
    });
    const std::string refused = "http://127.0.0.1:" + std::to_string(unusedLoopbackPort()) + "/";
    for (BackEnd backEnd : BothBackEnds) {
        SCOPED_TRACE(nameOf(backEnd));
        CallRecord slow = recordOf(backEnd, server.url("/slow"));
        EXPECT_GE(slow.connectMs, 0);
        // The answer cannot have begun before the server had waited.
        EXPECT_GE(slow.firstByteMs, 150);
        CallRecord never = recordOf(backEnd, refused);
        // With no connection there is no time to tell, and -1 keeps that apart from a real time of
        // 0.
        EXPECT_EQ(never.connectMs, -1);
        EXPECT_EQ(never.firstByteMs, -1);
        EXPECT_EQ(never.wireBytes, 0u);
    }
}

} // namespace
} // namespace pollinet::test
