/*
 * Checks ContentDecoder, which undoes the content codings of a response body as it arrives in
 * pieces. A decoder is built from the header's list of codings, then feed appends decoded bytes to
 * the caller's string and returns false once a limit would be passed, and finish, called after the
 * last piece, raises if a compressed stream was cut short. A list it cannot decode raises nothing:
 * the body passes through unchanged and undecodedReason says why. The bodies are mostly made with
 * the compressed helper, and two local helpers run the feed and finish sequence.
 */
#include "core/transport/ContentDecoder.h"
#include "core/common/Error.h"
#include "support/Compression.h"

#include <gtest/gtest.h>

#include <string_view>
#include <utility>
#include <vector>

namespace pollinet {
namespace {

using test::compressed;

std::string sampleText()
{
    // The numbers make each line different, so a lost, repeated or misplaced stretch shows in a
    // comparison. The result is 488890 bytes long, many times the 16384 of a decoding buffer.
    std::string text;
    for (int i = 0; i < 20000; ++i)
        text += "line " + std::to_string(i) + " of the sample\n";
    return text;
}

// The body fed in pieces of the given size; finish() called when every piece fitted.
std::string decodedInPieces(ContentDecoder& decoder, std::string_view coded, size_t piece,
    size_t limit = 0, bool* fitted = nullptr)
{
    // A limit of 0 means none. With a limit, feeding stops at the first piece that does not fit
    // and finish is skipped, since the stream was left in the middle and would count as cut; what
    // was decoded so far is still returned.
    std::string out;
    bool fits = true;
    // The piece size must not be 0, or the loop would not advance. The last piece may be shorter:
    // 10 bytes in pieces of 4 go in as 4, 4 and 2.
    for (size_t at = 0; at < coded.size() && fits; at += piece)
        fits = decoder.feed(coded.substr(at, piece), out, limit);
    if (fits)
        decoder.finish();
    if (fitted)
        *fitted = fits;
    return out;
}

// The message of the EDecompressionError that decoding the whole body raises; empty when none.
std::string decodingError(const char* coding, std::string_view coded)
{
    ContentDecoder decoder(coding);
    try {
        decodedInPieces(decoder, coded, 4096);
    } catch (const Error& error) {
        // A wrong kind is reported without ending the helper, so the caller's comparison of the
        // message still runs.
        EXPECT_EQ(error.kind(), "EDecompressionError");
        return error.message();
    }
    return {};
}

TEST(ContentDecoder, undoes_gzip_and_both_deflate_forms_fed_in_small_pieces)
{
    const std::string original = sampleText();
    struct Case {
        const char* coding;
        int windowBits;
    };
    // The window bits choose the wrapper in zlib's way: 31 for gzip, 15 for the zlib format, -15
    // for raw deflate. Both of the last two go by the name "deflate", so the decoder has to tell
    // them apart from the data. The final case also needs names matched without regard to case and
    // "identity" skipped.
    const Case cases[] = { { "gzip", 31 }, { "x-gzip", 31 }, { "deflate", 15 }, { "deflate", -15 },
        { "identity, GZIP", 31 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.coding) + " " + std::to_string(c.windowBits));
        std::string coded = compressed(original, c.windowBits);
        // Pieces of one byte split the stream's header and trailer at each possible place,
        // including the bytes that tell the two deflate forms apart.
        for (size_t piece : { size_t { 1 }, size_t { 7 } }) {
            ContentDecoder decoder(c.coding);
            EXPECT_EQ(decodedInPieces(decoder, coded, piece), original);
        }
    }
}

// Two stored (uncompressed) blocks of raw deflate: the first fills a whole decoding buffer.
TEST(ContentDecoder, a_piece_that_ends_as_the_output_buffer_fills_is_not_an_error)
{
    const std::string first(16384, 'x');
    // The explicit length of 5 keeps the zero bytes, at which a plain C string would end. A stored
    // block carries its own length, so the text below cannot change size without a change here.
    std::string coded("\x00\x00\x40\xFF\xBF", 5);
    coded += first;
    const size_t firstBlockEnd = coded.size();
    coded += std::string("\x01\x05\x00\xFA\xFF", 5) + "tail!";
    for (const char* coding : { "deflate", "deflate, gzip" }) {
        SCOPED_TRACE(coding);
        std::string body = coded;
        // For plain deflate the cut falls just where the first block ends: the output buffer is
        // full and no input is left. A further decoding step then makes no progress, which must
        // not be taken for bad data.
        size_t cut = firstBlockEnd;
        if (std::string_view(coding) != "deflate") {
            body = compressed(coded, 31);
            // The inner block's end has no findable place in the gzip bytes, so the outer stream
            // is simply split halfway.
            cut = body.size() / 2;
        }
        ContentDecoder decoder(coding);
        std::string out;
        EXPECT_TRUE(decoder.feed(std::string_view(body).substr(0, cut), out, 0));
        EXPECT_TRUE(decoder.feed(std::string_view(body).substr(cut), out, 0));
        EXPECT_NO_THROW(decoder.finish());
        EXPECT_EQ(out, first + "tail!");
    }
}

TEST(ContentDecoder, passes_identity_through)
{
    // An empty list and one holding nothing but a comma count as no coding. Finish has no stream
    // to find cut, so it must not raise.
    for (const char* coding : { "", "identity", "Identity, identity", " , " }) {
        SCOPED_TRACE(coding);
        ContentDecoder decoder(coding);
        std::string out;
        EXPECT_TRUE(decoder.feed("as is", out, 0));
        EXPECT_NO_THROW(decoder.finish());
        EXPECT_EQ(out, "as is");
    }
}

TEST(ContentDecoder, passes_a_body_in_a_coding_it_does_not_decode_through_naming_the_coding)
{
    // One unknown name in the list, first or last, stops all decoding. "Compress, gzip" could have
    // its gzip layer undone, but the body is expected back whole, and the reason quotes the name
    // as it was spelled.
    const std::pair<const char*, const char*> cases[] = {
        { "br", "br" },
        { "zstd", "zstd" },
        { "gzip, br", "br" },
        { "Compress, gzip", "Compress" },
    };
    const std::string coded = compressed("text", 31);
    for (const auto& [coding, named] : cases) {
        SCOPED_TRACE(coding);
        ContentDecoder decoder(coding);
        EXPECT_EQ(decodedInPieces(decoder, coded, 7), coded);
        EXPECT_EQ(decoder.undecodedReason(),
            std::string("The response body is in the content coding \"") + named
                + "\", which cannot be decoded");
    }
    // A list that can be decoded leaves the reason empty, so a caller can use it as the test for a
    // body passed through.
    EXPECT_EQ(ContentDecoder("identity, gzip").undecodedReason(), "");
}

TEST(ContentDecoder, decodes_every_member_of_a_gzip_body)
{
    const std::string first = sampleText();
    const std::string second = "and a second member\n";
    const std::string third = "and a third\n";
    const std::string coded
        = compressed(first, 31) + compressed(second, 31) + compressed(third, 31);
    // Small pieces split the borders between members, while the full size puts all three into one
    // feed, where the decoder must start anew on input it already holds.
    for (size_t piece : { size_t { 1 }, size_t { 7 }, coded.size() }) {
        SCOPED_TRACE(piece);
        ContentDecoder decoder("gzip");
        EXPECT_EQ(decodedInPieces(decoder, coded, piece), first + second + third);
    }
    // A second member cut short is a cut body.
    EXPECT_EQ(decodingError("gzip", compressed(first, 31) + compressed(first, 31).substr(0, 40)),
        "The compressed response body ended before its stream did");
}

TEST(ContentDecoder, ignores_bytes_after_the_end_that_begin_no_gzip_member)
{
    // A gzip member begins with the bytes 1F 8B. The lone 1F could be the start of one until the
    // body ends, and 1F 8C turns out wrong at its second byte; neither may be reported as a cut
    // member.
    for (const std::string& tail : { std::string("trailing garbage"), std::string(1, '\x1F'),
             std::string("\x1F\x8C", 2), std::string(8, '\0') }) {
        SCOPED_TRACE(tail.size());
        ContentDecoder decoder("gzip");
        EXPECT_EQ(decodedInPieces(decoder, compressed("whole\n", 31) + tail, 1), "whole\n");
    }
    // Once the inner stream has ended so, the outer one no longer matters, even cut short.
    std::string coded = compressed(compressed("whole\n", 31) + sampleText(), 31);
    // The inner stream is a whole member followed by plain text, which begins no member. Taking
    // off 8 bytes removes the outer gzip trailer, which would be a cut body if the inner stream
    // had not already ended.
    ContentDecoder decoder("gzip, gzip");
    EXPECT_EQ(decodedInPieces(decoder, std::string_view(coded).substr(0, coded.size() - 8), 64),
        "whole\n");
}

TEST(ContentDecoder, undoes_stacked_codings_the_last_applied_first)
{
    const std::string original = sampleText();
    struct Case {
        const char* coding;
        // Has one entry fewer than the list of codings where "identity" appears, as that step
        // changes nothing.
        std::vector<int> windowBits; // in the order applied
    };
    const Case cases[] = {
        { "gzip, gzip", { 31, 31 } },
        { "deflate, gzip", { 15, 31 } },
        { "deflate, gzip", { -15, 31 } },
        { "gzip, deflate", { 31, -15 } },
        { "x-gzip, identity, deflate, gzip", { 31, 15, 31 } },
        { "gzip, gzip, gzip, gzip, gzip", { 31, 31, 31, 31, 31 } },
    };
    for (const auto& c : cases) {
        std::string coded = original;
        // Compresses from left to right as the header lists the codings, so the last one named is
        // the outermost layer and the first to be undone.
        for (int windowBits : c.windowBits)
            coded = compressed(coded, windowBits);
        for (size_t piece : { size_t { 1 }, size_t { 509 }, coded.size() }) {
            SCOPED_TRACE(std::string(c.coding) + " in pieces of " + std::to_string(piece));
            ContentDecoder decoder(c.coding);
            EXPECT_EQ(decodedInPieces(decoder, coded, piece), original);
        }
    }
    // Five layers decode in the last case above; a sixth makes the decoder give a reason instead
    // of an error.
    EXPECT_EQ(ContentDecoder("gzip, gzip, gzip, gzip, gzip, gzip").undecodedReason(),
        "The response body has 6 content codings, more than the 5 that can be decoded");
}

TEST(ContentDecoder, stacked_codings_keep_the_limit_and_the_cut_body_rule)
{
    const std::string original = sampleText();
    const std::string coded = compressed(compressed(original, 15), 31);
    ContentDecoder decoder("deflate, gzip");
    bool fitted = true;
    // The limit, 162963 bytes, applies to the final text. The output may stop short of it, so the
    // checks ask for a correct beginning and not for an exact length.
    std::string out = decodedInPieces(decoder, coded, 4096, original.size() / 3, &fitted);
    EXPECT_FALSE(fitted);
    EXPECT_LE(out.size(), original.size() / 3);
    EXPECT_EQ(out, original.substr(0, out.size()));

    EXPECT_EQ(decodingError("deflate, gzip", std::string_view(coded).substr(0, coded.size() / 2)),
        "The compressed response body ended before its stream did");
}

TEST(ContentDecoder, raises_a_decompression_error_for_data_of_another_coding)
{
    ContentDecoder decoder("gzip");
    std::string out;
    try {
        (void)decoder.feed("this is not gzip at all", out, 0);
        // FAIL returns from the test without throwing an Error, so the handler below cannot
        // swallow it.
        FAIL() << "no error raised";
    } catch (const Error& error) {
        EXPECT_EQ(error.kind(), "EDecompressionError");
        // Searches for the phrase instead of comparing the whole message, which leaves room for
        // further detail around it.
        EXPECT_NE(
            error.message().find("Error while decoding the response body"), std::string::npos);
    }
}

TEST(ContentDecoder, never_grows_the_output_beyond_the_limit)
{
    const std::string original = sampleText();
    const size_t limit = original.size() / 3;
    for (const char* coding : { "gzip", "identity" }) {
        SCOPED_TRACE(coding);
        // Identity is included because bytes that are merely copied must keep the limit too: 39
        // pieces of 4096 make 159744 bytes, and the 40th would pass 162963.
        std::string coded = std::string(coding) == "gzip" ? compressed(original, 31) : original;
        ContentDecoder decoder(coding);
        std::string out;
        bool fitted = true;
        for (size_t at = 0; at < coded.size() && fitted; at += 4096)
            fitted = decoder.feed(std::string_view(coded).substr(at, 4096), out, limit);
        EXPECT_FALSE(fitted);
        EXPECT_LE(out.size(), limit);
        EXPECT_EQ(out, original.substr(0, out.size()));
    }
}

TEST(ContentDecoder, finish_raises_for_a_compressed_stream_cut_before_its_end)
{
    std::string coded = compressed(sampleText(), 31);
    ContentDecoder decoder("gzip");
    std::string out;
    // The cut removes the 8 bytes of the gzip trailer and the last 2 of the compressed data. Feed
    // still succeeds, because more input could follow; only finish can know that none will.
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
