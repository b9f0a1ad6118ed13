#include "core/transport/ContentDecoder.h"
#include "core/common/Error.h"
#include "support/Compression.h"

#include <gtest/gtest.h>

namespace pollinet {
namespace {

using test::compressed;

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
        int windowBits;
    };
    const Case cases[] = { { "gzip", 31 }, { "x-gzip", 31 }, { "deflate", 15 }, { "deflate", -15 },
        { "identity, GZIP", 31 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.coding) + " " + std::to_string(c.windowBits));
        std::string coded = compressed(original, c.windowBits);
        ContentDecoder decoder(c.coding);
        std::string out;
        for (size_t at = 0; at < coded.size(); at += 7)
            decoder.feed(std::string_view(coded).substr(at, 7), out);
        EXPECT_EQ(out, original);
    }
}

TEST(ContentDecoder, passes_identity_and_unknown_codings_through)
{
    for (const char* coding : { "", "identity", "br", "gzip, br" }) {
        SCOPED_TRACE(coding);
        ContentDecoder decoder(coding);
        std::string out;
        decoder.feed("as is", out);
        EXPECT_EQ(out, "as is");
    }
}

TEST(ContentDecoder, raises_a_decompression_error_for_data_of_another_coding)
{
    ContentDecoder decoder("gzip");
    std::string out;
    try {
        decoder.feed("this is not gzip at all", out);
        FAIL() << "no error raised";
    } catch (const Error& error) {
        EXPECT_EQ(error.kind(), "EDecompressionError");
        EXPECT_NE(
            error.message().find("Error while decoding the response body"), std::string::npos);
    }
}

} // namespace
} // namespace pollinet
