#include "TransportTestFixture.h"

#include "support/Compression.h"

namespace pollinet::test {
namespace {

// "é € —" in UTF-8; each of the last two has a byte between 0x80 and 0x9F.
const std::string Utf8Sample = "\xC3\xA9 \xE2\x82\xAC \xE2\x80\x94";

FixtureResponse page(std::string body, std::string contentType)
{
    return FixtureResponse::withText(std::move(body), std::move(contentType));
}

class ResponseContent : public TransportTest {
protected:
    // Serves body under contentType at /page and gets it with the back end.
    std::string fetch(BackEnd backEnd, std::string body, std::string contentType)
    {
        server.route("/page", [=](auto&) { return page(body, contentType); });
        return get(backEnd, server.url("/page"));
    }
};

TEST_F(ResponseContent, openssl_v1_decodes_gzip_and_deflate_bodies)
{
    std::string original = "compressed line\n";
    for (int i = 0; i < 12; ++i)
        original += original;
    for (auto [coding, windowBits] :
        { std::pair { "gzip", 31 }, { "deflate", 15 }, { "deflate", -15 } }) {
        SCOPED_TRACE(coding + std::to_string(windowBits));
        server.route("/coded", [&, coding = coding, windowBits = windowBits](auto&) {
            FixtureResponse response = page(compressed(original, windowBits), "text/plain");
            response.headerLines.push_back(std::string("Content-Encoding: ") + coding);
            return response;
        });
        EXPECT_EQ(get(OpenSslV1, server.url("/coded")), original);
    }
}

// A body coded by each of the codings in turn, sent with the given Content-Encoding lines.
FixtureResponse coded(const std::string& text, std::initializer_list<int> windowBits,
    std::initializer_list<const char*> contentEncodingLines)
{
    std::string body = text;
    for (int bits : windowBits)
        body = compressed(body, bits);
    FixtureResponse response = page(body, "text/plain");
    for (const char* line : contentEncodingLines)
        response.headerLines.push_back(std::string("Content-Encoding: ") + line);
    return response;
}

TEST_F(ResponseContent, a_gzip_body_of_several_members_comes_back_whole)
{
    server.route("/members", [](auto&) {
        FixtureResponse response
            = page(compressed("first\n", 31) + compressed("second\n", 31), "text/plain");
        response.headerLines.push_back("Content-Encoding: gzip");
        return response;
    });
    EXPECT_EQ(get(OpenSslV1, server.url("/members")), "first\nsecond\n");
    EXPECT_EQ(get(OpenSslV3, server.url("/members")), "first\r\nsecond\r\n");
}

TEST_F(ResponseContent, stacked_codings_are_undone_the_last_applied_first)
{
    const std::string text = "coded twice\n";
    const std::pair<const char*, FixtureResponse> cases[] = {
        { "gzip, gzip", coded(text, { 31, 31 }, { "gzip, gzip" }) },
        { "deflate, gzip", coded(text, { 15, 31 }, { "deflate, gzip" }) },
        { "gzip, deflate (raw)", coded(text, { 31, -15 }, { "gzip, deflate" }) },
        { "two header lines", coded(text, { 15, 31 }, { "deflate", "gzip" }) },
        { "identity line between", coded(text, { 31, 31 }, { "gzip", "identity", "gzip" }) },
    };
    for (const auto& [name, response] : cases) {
        server.route("/stacked", [&response = response](auto&) { return response; });
        for (BackEnd backEnd : BothBackEnds) {
            SCOPED_TRACE(std::string(name) + " " + nameOf(backEnd));
            EXPECT_EQ(get(backEnd, server.url("/stacked")),
                backEnd == OpenSslV1 ? text : "coded twice\r\n");
        }
    }
}

TEST_F(ResponseContent, a_coding_that_is_not_decoded_fails_naming_it)
{
    const std::pair<FixtureResponse, const char*> cases[] = {
        { coded("x", { 31 }, { "br" }), "br" },
        { coded("x", { 31 }, { "zstd" }), "zstd" },
        { coded("x", { 31 }, { "br, gzip" }), "br" },
        { coded("x", { 31 }, { "gzip", "zstd" }), "zstd" },
    };
    for (const auto& [response, named] : cases) {
        server.route("/unknown", [&response = response](auto&) { return response; });
        for (BackEnd backEnd : BothBackEnds) {
            SCOPED_TRACE(std::string(named) + " " + nameOf(backEnd));
            Error error = failureOf([&] { return get(backEnd, server.url("/unknown")); });
            EXPECT_EQ(error.kind(), "EDecompressionError");
            EXPECT_EQ(error.message(),
                std::string("The response body is in the content coding \"") + named
                    + "\", which cannot be decoded");
            // Without a body there is nothing to decode.
            EXPECT_NO_THROW(head(backEnd, server.url("/unknown")));
        }
    }
}

TEST_F(ResponseContent, an_answer_whose_body_is_not_wanted_stays_an_answer_in_any_coding)
{
    server.route("/moved", [](auto&) {
        FixtureResponse response = FixtureResponse::redirectTo(302, "/page");
        response.headerLines.push_back("Content-Encoding: br");
        response.body = "\x1B\x03\x00\xF8";
        return response;
    });
    server.route("/page", [](auto&) { return page("arrived", "text/plain"); });
    server.route("/missing", [](auto&) {
        FixtureResponse response = FixtureResponse::withStatus(404, "Not Found", "\x1B\x03");
        response.headerLines.push_back("Content-Encoding: zstd");
        return response;
    });
    EXPECT_EQ(get(OpenSslV1, server.url("/moved")), "arrived");
    EXPECT_EQ(get(OpenSslV3, server.url("/moved")), "arrived\r\n");
    EXPECT_EQ(failureOf([&] { return get(OpenSslV1, server.url("/missing")); }).message(),
        "HTTP/1.1 404 Not Found");
    EXPECT_EQ(failureOf([&] { return get(OpenSslV3, server.url("/missing")); }).message(),
        "httpGET: Status# 404Not Found");
}

TEST_F(ResponseContent, openssl_v3_offers_no_coding_but_decodes_a_gzip_body_sent_anyway)
{
    server.route("/coded", [](auto&) {
        FixtureResponse response = page(compressed("zipped\n", 31), "text/plain");
        response.headerLines.push_back("Content-Encoding: gzip");
        return response;
    });
    EXPECT_EQ(get(OpenSslV3, server.url("/coded")), "zipped\r\n");
    EXPECT_TRUE(server.lastRequest().headerValues("Accept-Encoding").empty());
}

TEST_F(ResponseContent, a_body_that_does_not_decode_fails_with_a_decompression_error)
{
    server.route("/coded", [](auto&) {
        FixtureResponse response = page("not gzip at all", "text/plain");
        response.headerLines.push_back("Content-Encoding: gzip");
        return response;
    });
    for (BackEnd backEnd : BothBackEnds) {
        SCOPED_TRACE(nameOf(backEnd));
        Error error = failureOf([&] { return get(backEnd, server.url("/coded")); });
        EXPECT_EQ(error.kind(), "EDecompressionError");
    }
}

TEST_F(ResponseContent, openssl_v1_decodes_by_the_declared_charset)
{
    struct Case {
        const char* name;
        std::string body;
        std::string contentType;
        std::string text;
    };
    const Case cases[] = {
        { "header", "\xCF\xF0\xE8", "text/plain; charset=windows-1251",
            "\xD0\x9F\xD1\x80\xD0\xB8" },
        { "meta", "<head><meta charset=\"koi8-r\"></head>\xF0", "text/html",
            "<head><meta charset=\"koi8-r\"></head>\xD0\x9F" },
        { "xml declaration", "<?xml version=\"1.0\" encoding=\"iso-8859-2\"?><a>\xB1</a>",
            "text/xml", "<?xml version=\"1.0\" encoding=\"iso-8859-2\"?><a>\xC4\x85</a>" },
        { "none", "caf\xE9\r\nx\ny", "text/html", "caf\xC3\xA9\r\nx\ny" },
        { "unknown", "caf\xE9", "text/html; charset=x-unknown-set", "caf\xC3\xA9" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(fetch(OpenSslV1, c.body, c.contentType), c.text);
    }
}

TEST_F(ResponseContent, openssl_v1_utf8_option_repairs_a_utf8_page_without_charset)
{
    EXPECT_EQ(fetch(OpenSslV1, Utf8Sample, "text/html"),
        "\xC3\x83\xC2\xA9 \xC3\xA2\xC2\x82\xC2\xAC \xC3\xA2\xC2\x80\xC2\x94");
    switches.convertToUtf8 = true;
    EXPECT_EQ(fetch(OpenSslV1, Utf8Sample, "text/html"), Utf8Sample);
}

TEST_F(ResponseContent, openssl_v1_utf8_option_leaves_a_page_that_is_not_utf8_unchanged)
{
    switches.convertToUtf8 = true;
    EXPECT_EQ(fetch(OpenSslV1, "caf\xE9 cr\xE8me", "text/html"), "caf\xC3\xA9 cr\xC3\xA8me");
}

TEST_F(ResponseContent, openssl_v3_ignores_the_utf8_option_and_the_declared_charset)
{
    switches.convertToUtf8 = true;
    EXPECT_EQ(fetch(OpenSslV3, "caf\xE9", "text/plain; charset=utf-8"), "caf\xC3\xA9\r\n");
    EXPECT_EQ(fetch(OpenSslV3, Utf8Sample, "text/plain; charset=iso-8859-1"), Utf8Sample + "\r\n");
}

TEST_F(ResponseContent, openssl_v3_rejoins_lines_with_crlf_after_every_line)
{
    EXPECT_EQ(fetch(OpenSslV3, "first\nsecond", "text/plain"), "first\r\nsecond\r\n");
    EXPECT_EQ(fetch(OpenSslV3, "", "text/plain"), "");
}

TEST_F(ResponseContent, openssl_v3_reads_utf16_after_its_byte_order_mark)
{
    EXPECT_EQ(fetch(OpenSslV3, std::string("\xFF\xFEh\0i\0", 6), "text/plain"), "hi\r\n");
}

class HeadResult : public TransportTest {
protected:
    HeadResult()
    {
        server.route("/head", [](auto&) {
            FixtureResponse response = FixtureResponse::withText("body!", "text/plain");
            // A raw byte above 0x7F shows that header lines are decoded to UTF-8 too.
            response.headerLines.push_back("X-Probe: caf\xE9");
            return response;
        });
    }
};

TEST_F(HeadResult, openssl_v1_gives_the_header_lines_without_the_status_line)
{
    EXPECT_EQ(head(OpenSslV1, server.url("/head")),
        "Content-Type: text/plain\r\n"
        "X-Probe: caf\xC3\xA9\r\n"
        "Content-Length: 5\r\n"
        "Connection: close\r\n");
    EXPECT_EQ(server.lastRequest().method, "HEAD");
}

TEST_F(HeadResult, openssl_v3_gives_the_status_line_then_the_header_lines)
{
    EXPECT_EQ(head(OpenSslV3, server.url("/head")),
        "HTTP/1.1 200 OK\r\n"
        "Content-Type: text/plain\r\n"
        "X-Probe: caf\xC3\xA9\r\n"
        "Content-Length: 5\r\n"
        "Connection: close\r\n");
}

TEST_F(HeadResult, openssl_v1_applies_the_utf8_option_to_header_lines)
{
    server.route("/head", [](auto&) {
        FixtureResponse response = FixtureResponse::withStatus(200, "OK");
        response.headerLines.push_back("X-Name: " + Utf8Sample);
        return response;
    });
    switches.convertToUtf8 = true;
    EXPECT_EQ(head(OpenSslV1, server.url("/head")).substr(0, 8 + Utf8Sample.size() + 2),
        "X-Name: " + Utf8Sample + "\r\n");
}

} // namespace
} // namespace pollinet::test
