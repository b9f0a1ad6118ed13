/*
 * Checks the decoder that undoes a Content-Encoding while the body arrives in pieces. It is built
 * from the header value; feed appends decoded bytes to the caller's string and returns whether
 * they stayed within the limit, and finish, called after the last piece, raises if the stream
 * stopped early. The tests compress a sample text themselves and compare the output with it.
 */
#include "core/transport/ContentDecoder.h"
#include "core/common/Error.h"
#include "support/Compression.h"

#include <gtest/gtest.h>

namespace pollinet {
namespace {

using test::compressed;

// The running number makes the lines differ, so a lost or repeated piece shows up in the
// comparison.
std::string sampleText()
{
    std::string text;
    for (int i = 0; i < 20000; ++i)
        text += "line " + std::to_string(i) + " of the sample\n";
    return text;
}

TEST(ContentDecoder, undoes_gzip_and_both_deflate_forms_fed_in_small_pieces)
{
    const std::string original = sampleText();
    struct Case {
        const char* coding;
        // As in zlib: 15 writes a zlib header, 15 + 16 = 31 a gzip header, and -15 raw deflate
        // data with no header.
        int windowBits;
    };
    // Servers use the name deflate for both the zlib form and the raw one, so the decoder has to
    // tell them apart by the data. The last case shows that letter case and an identity entry make
    // no difference.
    const Case cases[] = { { "gzip", 31 }, { "x-gzip", 31 }, { "deflate", 15 }, { "deflate", -15 },
        { "identity, GZIP", 31 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.coding) + " " + std::to_string(c.windowBits));
        std::string coded = compressed(original, c.windowBits);
        ContentDecoder decoder(c.coding);
        std::string out;
        // Seven bytes are fewer than the ten of a gzip header, so even the header is split between
        // calls. A limit of 0 means no limit.
        for (size_t at = 0; at < coded.size(); at += 7)
            EXPECT_TRUE(decoder.feed(std::string_view(coded).substr(at, 7), out, 0));
        EXPECT_NO_THROW(decoder.finish());
        EXPECT_EQ(out, original);
    }
}

TEST(ContentDecoder, passes_identity_and_unknown_codings_through)
{
    // The decoder does not handle br, and in a list that contains it gzip is not undone either:
    // the body passes through as it came.
    for (const char* coding : { "", "identity", "br", "gzip, br" }) {
        SCOPED_TRACE(coding);
        ContentDecoder decoder(coding);
        std::string out;
        EXPECT_TRUE(decoder.feed("as is", out, 0));
        EXPECT_NO_THROW(decoder.finish());
        EXPECT_EQ(out, "as is");
    }
}

TEST(ContentDecoder, raises_a_decompression_error_for_data_of_another_coding)
{
    ContentDecoder decoder("gzip");
    std::string out;
    try {
        (void)decoder.feed("this is not gzip at all", out, 0);
        FAIL() << "no error raised";
    } catch (const Error& error) {
        EXPECT_EQ(error.kind(), "EDecompressionError");
        EXPECT_NE(
            error.message().find("Error while decoding the response body"), std::string::npos);
    }
}

TEST(ContentDecoder, never_grows_the_output_beyond_the_limit)
{
    const std::string original = sampleText();
    // A third of the text ensures that the limit is reached before the input ends.
    const size_t limit = original.size() / 3;
    for (const char* coding : { "gzip", "identity" }) {
        SCOPED_TRACE(coding);
        std::string coded = std::string(coding) == "gzip" ? compressed(original, 31) : original;
        ContentDecoder decoder(coding);
        std::string out;
        bool fitted = true;
        for (size_t at = 0; at < coded.size() && fitted; at += 4096)
            fitted = decoder.feed(std::string_view(coded).substr(at, 4096), out, limit);
        EXPECT_FALSE(fitted);
        EXPECT_LE(out.size(), limit);
        // The output may stop short of the limit, so it is compared with a prefix of its own
        // length.
        EXPECT_EQ(out, original.substr(0, out.size()));
    }
}

TEST(ContentDecoder, finish_raises_for_a_compressed_stream_cut_before_its_end)
{
    std::string coded = compressed(sampleText(), 31);
    ContentDecoder decoder("gzip");
    std::string out;
    // A gzip stream ends in 8 bytes of checksum and length, so dropping 10 also cuts the
    // compressed data. feed cannot object, since more might follow; finish is where the cut is
    // noticed.
    EXPECT_TRUE(decoder.feed(std::string_view(coded).substr(0, coded.size() - 10), out, 0));
    try {
        decoder.finish();
        FAIL() << "no error raised";
    } catch (const Error& error) {
        EXPECT_EQ(error.kind(), "EDecompressionError");
        EXPECT_EQ(error.message(), "The compressed response body ended before its stream did");
    }
    EXPECT_NO_THROW(ContentDecoder("gzip").finish()); // no body at all: nothing was cut
}

} // namespace
} // namespace pollinet
