/*
 * Checks how raw bytes become UTF-8 text. A byte order mark is looked at first, then the encoding
 * the caller names; the fallback form takes no encoding and settles between UTF-8 and Windows-1252
 * by whether the bytes are valid UTF-8.
 */
#include "core/common/TextDecoding.h"

#include "core/common/Error.h"

#include <gtest/gtest.h>

using namespace pollinet;

// Several rows name an encoding that contradicts the mark, to show that the mark wins. In UTF-16
// LE the bytes AC 20 are U+20AC, and 3D D8 00 DE are the pair D83D DE00, which is U+1F600. A
// surrogate without its partner and a final single byte each become U+FFFD instead of raising.
TEST(decodeText, byte_order_mark_decides_before_the_given_encoding)
{
    struct Case {
        const char* name;
        std::string bytes;
        TextEncoding encoding;
        std::string text;
    } cases[] = {
        { "UTF-8 mark dropped", "\xEF\xBB\xBFx", TextEncoding::Ansi, "x" },
        { "UTF-16 LE", std::string("\xFF\xFEx\0\xAC\x20", 6), TextEncoding::Ansi, "x\xE2\x82\xAC" },
        { "UTF-16 BE", std::string("\xFE\xFF\0x\x20\xAC", 6), TextEncoding::Utf8, "x\xE2\x82\xAC" },
        { "UTF-16 surrogate pair", std::string("\xFF\xFE\x3D\xD8\x00\xDE", 6), TextEncoding::Utf8,
            "\xF0\x9F\x98\x80" },
        { "UTF-16 lone surrogate and odd byte", std::string("\xFF\xFE\x3D\xD8x\0y", 7),
            TextEncoding::Utf8, "\xEF\xBF\xBDx\xEF\xBF\xBD" },
        { "ANSI accents and euro", "caf\xE9 \x80", TextEncoding::Ansi, "caf\xC3\xA9 \xE2\x82\xAC" },
        { "ANSI undefined byte kept as its C1 control", "\x81", TextEncoding::Ansi, "\xC2\x81" },
        { "UTF-8 without mark", "caf\xC3\xA9", TextEncoding::Utf8, "caf\xC3\xA9" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(decodeText(c.bytes, c.encoding), c.text);
    }
}

TEST(decodeText, invalid_utf8_raises_even_after_a_utf8_mark)
{
    EXPECT_THROW(decodeText("caf\xE9", TextEncoding::Utf8), Error);
    // As ANSI the byte E9 would be a valid e acute; the mark makes the text UTF-8, so it raises.
    // The literal is split because a hex escape would otherwise swallow the letters "caf" as
    // further digits.
    EXPECT_THROW(decodeText("\xEF\xBB\xBF"
                            "caf\xE9",
                     TextEncoding::Ansi),
        Error);
    EXPECT_EQ(decodeTextWithFallback("caf\xE9"), "caf\xC3\xA9");
    EXPECT_EQ(decodeTextWithFallback("caf\xC3\xA9"), "caf\xC3\xA9");
}

// Empty input is valid UTF-8 and is named so; Windows-1252 is named only for unmarked bytes that
// are not valid UTF-8.
TEST(decodeText, fallback_names_the_encoding_it_reads)
{
    const struct {
        std::string bytes;
        const char* name;
    } cases[] = {
        { "caf\xC3\xA9", "UTF-8" },
        { "", "UTF-8" },
        { "\xEF\xBB\xBF"
          "caf\xC3\xA9",
            "UTF-8" },
        { "caf\xE9", "Windows-1252" },
        { "\xFF\xFE"
          "a\0",
            "UTF-16LE" },
        { "\xFE\xFF\0a", "UTF-16BE" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(fallbackEncodingName(c.bytes), c.name);
    }
}
