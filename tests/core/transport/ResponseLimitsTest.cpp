/*
 * Drives the HTTP transport into its limits: bodies cut short, bodies and header lines over a
 * size, answers over a time, and a request too large to send. Each test registers an answer on the
 * fixture server, sets the shared options, and lets failureOf turn the raised Error into a value
 * whose kind and message are compared. Routes and options have to be in place before the call,
 * because get hands the options over at that moment. Most tests loop over both back ends and
 * expect the same error from them; the plain body cut short is reported differently by each.
 */
#include "TransportTestFixture.h"

#include "support/Compression.h"

namespace pollinet::test {
namespace {

// 1,048,576 bytes, exactly the limit when maxResponseMegabytes is 1: this much passes, one byte
// more fails.
const std::string OneMegabyte(1024 * 1024, 'x');

FixtureResponse gzipped(const std::string& data)
{
    // The second argument is 31 wherever the header says gzip, and 15 for the layer that the
    // header calls deflate.
    FixtureResponse response = FixtureResponse::withText(compressed(data, 31));
    // Stays the last header line, because the tests with stacked encodings overwrite
    // headerLines.back() to name both layers.
    response.headerLines.push_back("Content-Encoding: gzip");
    return response;
}

class ResponseLimits : public TransportTest { };

TEST_F(ResponseLimits, a_body_cut_short_by_the_closed_connection_fails)
{
    server.route("/short", [](auto&) {
        // Announces 100 bytes and delivers 11 before the connection closes.
        return FixtureResponse::rawBytes(
            "HTTP/1.1 200 OK\r\nContent-Length: 100\r\nConnection: close\r\n\r\nonly a part");
    });
    server.route("/chunked", [](auto&) {
        // The chunk size is hexadecimal: 20 announces 32 bytes, of which 11 come, and the closing
        // chunk of size 0 is absent.
        return FixtureResponse::rawBytes(
            "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n20\r\nonly a part");
    });
    for (const char* path : { "/short", "/chunked" }) {
        SCOPED_TRACE(path);
        EXPECT_EQ(
            failureOf([&] { return get(OpenSslV1, server.url(path)); }).kind(), "ESocketError");
        // Only the start of the message is compared, so the words after the number may change
        // without failing the test.
        EXPECT_TRUE(failureOf([&] { return get(OpenSslV3, server.url(path)); })
                        .message()
                        .starts_with("httpGET: Error# 18"));
    }
}

TEST_F(ResponseLimits, a_compressed_body_that_ends_before_its_stream_fails)
{
    std::string data;
    for (int i = 0; i < 2000; ++i)
        data += "line " + std::to_string(i) + "\n";
    server.route("/cut", [&](auto&) {
        FixtureResponse response = gzipped(data);
        // With the old length the answer would fail as a short body, as in the test above, and
        // never show the decompression error.
        response.body.resize(response.body.size() / 2); // Content-Length follows the cut body
        return response;
    });
    // The header lists encodings in the order they were applied: deflate inside, gzip outside. The
    // cut therefore falls in the gzip layer, which is undone first.
    server.route("/stacked-cut", [&](auto&) {
        FixtureResponse response = gzipped(compressed(data, 15));
        response.headerLines.back() = "Content-Encoding: deflate, gzip";
        response.body.resize(response.body.size() / 2);
        return response;
    });
    for (BackEnd backEnd : BothBackEnds) {
        for (const char* path : { "/cut", "/stacked-cut" }) {
            SCOPED_TRACE(nameOf(backEnd) + path);
            Error error = failureOf([&] { return get(backEnd, server.url(path)); });
            EXPECT_EQ(error.kind(), "EDecompressionError");
            EXPECT_EQ(error.message(), "The compressed response body ended before its stream did");
        }
    }
}

TEST_F(ResponseLimits, a_body_larger_than_the_limit_fails_compressed_or_plain_or_endless)
{
    // One byte over the limit. No length is announced, so the excess shows only by counting what
    // arrives.
    server.route("/plain", [](auto&) { // no Content-Length: the body ends with the connection
        return FixtureResponse::rawBytes(
            "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" + OneMegabyte + "y");
    });
    // Sixteen megabytes of zeros compress to far less than 1 MB, so this fails only if the limit
    // counts decoded bytes.
    server.route("/bomb", [](auto&) { return gzipped(std::string(16 * 1024 * 1024, '\0')); });
    // Here even the result of undoing the outer layer is below 1 MB; the size appears only once
    // the second layer is decoded.
    server.route("/stacked-bomb", [](auto&) {
        FixtureResponse response = gzipped(compressed(std::string(16 * 1024 * 1024, '\0'), 31));
        response.headerLines.back() = "Content-Encoding: gzip, gzip";
        return response;
    });
    server.route("/endless", [](auto&) {
        FixtureResponse response
            = FixtureResponse::rawBytes("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n");
        response.endlessTail = std::string(64 * 1024, 'z');
        return response;
    });
    options.maxResponseMegabytes = 1;
    for (BackEnd backEnd : BothBackEnds) {
        for (const char* path : { "/plain", "/bomb", "/stacked-bomb", "/endless" }) {
            SCOPED_TRACE(nameOf(backEnd) + path);
            Error error = failureOf([&] { return get(backEnd, server.url(path)); });
            EXPECT_EQ(error.kind(), "EResponseSizeError");
            EXPECT_EQ(error.message(), "The response body is larger than the limit of 1 MB");
        }
    }
}

TEST_F(ResponseLimits, a_body_of_the_limit_or_any_size_without_a_limit_passes)
{
    server.route("/full", [](auto&) { return gzipped(OneMegabyte); });
    server.route(
        "/more", [](auto&) { return FixtureResponse::withText(OneMegabyte + OneMegabyte); });
    options.maxResponseMegabytes = 1;
    // The limit is inclusive: a decoded body of exactly 1 MB passes.
    EXPECT_EQ(get(OpenSslV1, server.url("/full")), OneMegabyte);
    // Zero switches the limit off, so 2 MB pass where 1 would have refused them.
    options.maxResponseMegabytes = 0;
    EXPECT_EQ(get(OpenSslV1, server.url("/more")).size(), 2 * OneMegabyte.size());
}

TEST_F(ResponseLimits, a_content_length_beyond_the_limit_fails_before_the_body_is_read)
{
    server.route("/huge", [](auto&) {
        FixtureResponse response = FixtureResponse::rawBytes(
            "HTTP/1.1 200 OK\r\nContent-Length: 2000000000\r\n\r\nthe first part");
        // The server stalls once these bytes are out, so a client waiting for the rest of the body
        // would run into a timeout and report another kind of error.
        response.stallAfter = response.raw->size();
        return response;
    });
    options.responseTimeout = std::chrono::milliseconds(3000);
    options.connectTimeout = std::chrono::milliseconds(3000);
    for (BackEnd backEnd : BothBackEnds) {
        SCOPED_TRACE(nameOf(backEnd));
        Error error = failureOf([&] { return get(backEnd, server.url("/huge")); });
        EXPECT_EQ(error.kind(), "EResponseSizeError");
        // The test leaves maxResponseMegabytes alone, so 256 MB is the default; it equals
        // 268,435,456 bytes, well under the announced number.
        EXPECT_EQ(error.message(),
            "The response announces 2000000000 bytes, more than the limit of 256 MB");
    }
}

TEST_F(ResponseLimits, a_header_line_beyond_the_header_limit_fails_with_a_size_message)
{
    server.route("/header", [](auto&) {
        FixtureResponse response = FixtureResponse::withText("ok");
        response.headerLines.push_back("X-Long: " + std::string(1024 * 1024, 'a'));
        return response;
    });
    for (BackEnd backEnd : BothBackEnds) {
        SCOPED_TRACE(nameOf(backEnd));
        // get passes no CallRecord, so this test calls the transport directly and has to set
        // options.backEnd itself.
        CallRecord record;
        options.backEnd = backEnd;
        Error error = failureOf([&] {
            return transport.httpGet(server.url("/header"), {}, { options, switches, &record });
        });
        EXPECT_EQ(error.kind(), "EResponseSizeError");
        EXPECT_EQ(
            error.message(), "A header line of the response is longer than the limit of 100 KB");
        EXPECT_FALSE(record.networkFailure); // an answer: not worth sending again
    }
}

TEST_F(ResponseLimits, max_time_ends_a_request_that_trickles_without_pause)
{
    // Every byte comes well within the idle limits; the whole answer would take four seconds.
    server.route("/trickle", [](auto&) {
        // 200 body bytes sent 15 ms apart take about 3 s by themselves, five times the 600 ms
        // allowed.
        FixtureResponse response = FixtureResponse::rawBytes(
            "HTTP/1.1 200 OK\r\nContent-Length: 200\r\n\r\n" + std::string(200, 't'));
        response.pauseBetweenBytes = std::chrono::milliseconds(15);
        return response;
    });
    options.maxTime = std::chrono::milliseconds(600);
    for (BackEnd backEnd : BothBackEnds) {
        SCOPED_TRACE(nameOf(backEnd));
        Error error = failureOf([&] { return get(backEnd, server.url("/trickle")); });
        EXPECT_EQ(error.kind(), "ETimeLimitError");
        EXPECT_EQ(error.message(), "The request took longer than its time limit of 600 ms");
    }
}

} // namespace
// libcurl writes no request beyond a megabyte of header lines; it said so as memory run out.
TEST_F(ResponseLimits, a_request_larger_than_can_be_sent_fails_saying_so_and_its_size)
{
    server.route("/page", [](auto&) { return FixtureResponse::withText("ok"); });
    // 4 + 1,228,800 bytes are 1.17 MB, which the message rounds to 1.2.
    options.cookieLines = { "big=" + std::string(1200 * 1024, 'a') };
    for (BackEnd backEnd : BothBackEnds) {
        SCOPED_TRACE(nameOf(backEnd));
        Error error = failureOf([&] { return get(backEnd, server.url("/page")); });
        EXPECT_EQ(error.kind(), "ERequestFieldError");
        EXPECT_EQ(error.message(),
            "The request is 1.2 MB long, more than the 1 MB of header lines that can be sent");
    }
    // Counted after the loop, so it holds for both back ends: the request is refused before
    // anything reaches the server.
    EXPECT_EQ(server.requestCount(), 0u);
}

} // namespace pollinet::test
