/*
 * Checks how the bytes of a response become UTF-8 text: finding the declared charset, decoding by
 * it or by UTF-8 with fallbacks, and repairing text that was read one character per byte. The
 * helpers for the ANSI code page, line ends and UTF-8 validity are tested on their own as well.
 * Samples and expected texts are mostly spelled as escaped bytes, so the comparisons are byte for
 * byte.
 */
#include "core/transport/ResponseText.h"
#include "core/common/AnsiCodePage.h"
#include "core/common/Text.h"
#include "core/common/Utf8.h"
#include "core/transport/DeclaredCharset.h"

#include <gtest/gtest.h>

namespace pollinet {
namespace {

// "é € —" in UTF-8; each of the last two has a byte between 0x80 and 0x9F.
const std::string Utf8Sample = "\xC3\xA9 \xE2\x82\xAC \xE2\x80\x94";

TEST(DeclaredCharset, comes_from_the_header_then_the_document)
{
    struct Case {
        const char* contentType;
        const char* body;
        const char* charset;
    };
    // The header wins over the document. A meta tag counts only for text/html and only before the
    // head ends, an XML declaration for the XML types. The name comes back without quotes but in
    // its own spelling, as with UTF-8 in the second row.
    const Case cases[] = {
        { "text/html; charset=windows-1251", "", "windows-1251" },
        { "text/html;charset=\"UTF-8\"", "", "UTF-8" },
        { "text/plain; format=flowed; Charset=koi8-r", "", "koi8-r" },
        { "text/html", "<html><head><meta charset=\"iso-8859-2\"></head>", "iso-8859-2" },
        { "text/html", "<HEAD><META HTTP-EQUIV='Content-Type' CONTENT='text/html; charset=koi8-r'>",
            "koi8-r" },
        { "text/html; charset=utf-8", "<meta charset=\"koi8-r\">", "utf-8" },
        { "text/html", "<head></head><body><meta charset=\"koi8-r\">", "" },
        { "application/xml", "<?xml version=\"1.0\" encoding=\"windows-1250\"?><a/>",
            "windows-1250" },
        { "application/xhtml+xml", "<?xml version='1.0' encoding='koi8-r'?><html/>", "koi8-r" },
        { "text/plain", "<meta charset=\"koi8-r\">", "" },
        { "", "<meta charset=\"koi8-r\">", "" },
        // Tags that never close: each runs to the end of the head.
        { "text/html", "<head><meta <meta name=a <meta charset=koi8-r", "koi8-r" },
        { "text/html", "<head><meta <meta <meta></head><meta charset=koi8-r>", "" },
        { "text/html", "<meta <meta charset <meta><meta charset=koi8-r>", "koi8-r" },
        { "text/html", "<meta name=a <meta content=\"charset=koi8-r\">", "koi8-r" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.contentType) + " | " + c.body);
        EXPECT_EQ(declaredCharset(c.contentType, c.body), c.charset);
    }
}

TEST(OpenSslV1Text, decodes_by_the_declared_charset_else_one_character_per_byte)
{
    struct Case {
        const char* contentType;
        std::string body;
        std::string text;
    };
    // An unknown charset name, including utf-8 with a suffix, falls back to one character per
    // byte, so E9 becomes U+00E9, written C3 A9. Under a known charset an invalid byte becomes
    // U+FFFD, written EF BF BD. Line breaks stay as they came, unlike in textWithUtf8Fallback.
    const Case cases[] = {
        { "text/plain; charset=utf-8", Utf8Sample, Utf8Sample },
        { "text/plain; charset=windows-1251", "\xCF\xF0\xE8", "\xD0\x9F\xD1\x80\xD0\xB8" },
        { "text/html", "<meta charset=koi8-r>\xF0", "<meta charset=koi8-r>\xD0\x9F" },
        { "text/plain", "caf\xE9", "caf\xC3\xA9" },
        { "text/plain; charset=no-such-charset", "caf\xE9", "caf\xC3\xA9" },
        { "text/plain; charset=utf-8//IGNORE", "caf\xE9", "caf\xC3\xA9" },
        { "text/plain; charset=utf-8", "bad \xFF", "bad \xEF\xBF\xBD" },
        { "text/plain", "a\nb\r\nc\r", "a\nb\r\nc\r" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.contentType);
        EXPECT_EQ(textByDeclaredCharset(c.body, c.contentType), c.text);
    }
}

TEST(OpenSslV1Text, replaces_every_byte_invalid_in_the_declared_charset)
{
    std::string body, text;
    for (int i = 0; i < 100000; ++i) { // enough to outgrow the first buffer many times over
        // FF is invalid in EUC-JP, while B0 A1 is one valid character. Each round turns 5 bytes
        // into 8, so 500,000 bytes grow to 800,000, and decoding has to resume correctly after
        // every bad byte.
        body += "ab\xFF\xB0\xA1";
        text += "ab\xEF\xBF\xBD\xE4\xBA\x9C";
    }
    EXPECT_EQ(textByDeclaredCharset(body + "\xB0", "text/html; charset=EUC-JP"),
        text + "\xEF\xBF\xBD"); // a sequence cut off by the end is replaced too
    // Adjacent bad bytes are replaced one by one, not as a group; the lower-case charset name
    // works like the upper-case one above.
    EXPECT_EQ(textByDeclaredCharset(std::string(3, '\xFF'), "text/html; charset=euc-jp"),
        "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD");
}

TEST(ConvertToUtf8Step, recovers_utf8_that_was_decoded_one_character_per_byte)
{
    std::string misread = textByDeclaredCharset(Utf8Sample, "text/plain");
    // Had the sample come through unchanged, the next check would prove nothing about recovery.
    ASSERT_NE(misread, Utf8Sample);
    EXPECT_EQ(convertedToUtf8(misread), Utf8Sample);
}

TEST(ConvertToUtf8Step, leaves_text_whose_bytes_are_not_utf8_unchanged)
{
    // E9 would open a three-byte sequence, but a space follows it, so the bytes are not UTF-8 and
    // the text has to stay as it is.
    std::string latin = textByDeclaredCharset("caf\xE9 cr\xE8me", "text/plain");
    EXPECT_EQ(convertedToUtf8(latin), latin);
    EXPECT_EQ(convertedToUtf8("plain ascii"), "plain ascii");
}

TEST(ConvertToUtf8Step, turns_characters_the_ansi_code_page_lacks_into_question_marks)
{
    // Six bytes hold three characters, and each character gives one question mark.
    EXPECT_EQ(convertedToUtf8("\xD0\x9F\xD1\x80\xD0\xB8"), "???"); // Cyrillic
}

TEST(AnsiCodePage, round_trips_every_byte)
{
    std::string bytes;
    for (int i = 0; i < 256; ++i)
        bytes += static_cast<char>(i);
    std::string text = ansiToUtf8(bytes);
    EXPECT_TRUE(isValidUtf8(text));
    EXPECT_EQ(utf8ToAnsi(text), bytes);
    // 80 and 93 map to the euro sign and a curly quote. 81 has no character in the code page and
    // becomes U+0081, which keeps the round trip complete.
    EXPECT_EQ(ansiToUtf8("\x80\x93\x81"), "\xE2\x82\xAC\xE2\x80\x9C\xC2\x81");
}

TEST(OpenSslV3Text, decodes_utf8_with_fallbacks_and_ends_every_line_with_crlf)
{
    struct Case {
        const char* name;
        std::string body;
        std::string text;
    };
    // Without a BOM one invalid byte makes the whole body ANSI; with a UTF-8 BOM the body stays
    // UTF-8 and the bad byte becomes U+FFFD. The UTF-16 samples pass their length because they
    // contain zero bytes. An empty body gets no line end.
    const Case cases[] = {
        { "lone LF", "one\ntwo", "one\r\ntwo\r\n" },
        { "utf-8 kept", Utf8Sample, Utf8Sample + "\r\n" },
        { "utf-8 BOM dropped", "\xEF\xBB\xBFhi\r\n", "hi\r\n" },
        { "invalid utf-8 read as ANSI", "caf\xE9\x80", "caf\xC3\xA9\xE2\x82\xAC\r\n" },
        { "BOM with invalid utf-8",
            "\xEF\xBB\xBF"
            "a\xFF",
            "a\xEF\xBF\xBD\r\n" },
        { "utf-16le", std::string("\xFF\xFEh\0i\0\n\0", 8), "hi\r\n" },
        { "utf-16be", std::string("\xFE\xFF\0h\0\xE9", 6), "h\xC3\xA9\r\n" },
        { "empty", "", "" },
        { "only breaks", "\r\n\n", "\r\n\r\n" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(textWithUtf8Fallback(c.body), c.text);
    }
}

TEST(CrLfAfterEveryLine, matches_splitting_into_lines_and_joining_them_again)
{
    // Lone CR, lone LF and CRLF stand at the start, middle and end and next to each other, where a
    // pair could be miscounted as two breaks or two breaks as a pair.
    const char* texts[] = { "", "a", "a\n", "a\r", "a\r\n", "\n", "\r\n", "a\n\nb", "a\r\rb",
        "a\n\r", "\r\n\r\n", "a\r\nb", "a\r\nb\n", "\n\n\n", "x\r\n\ry", "end\r" };
    for (const char* text : texts) {
        // PrintToString escapes the line breaks, so the trace shows which input failed.
        SCOPED_TRACE(::testing::PrintToString(std::string(text)));
        EXPECT_EQ(crLfAfterEveryLine(text), joinLinesCrLf(splitLines(text)));
    }
}

TEST(Utf8, rejects_overlong_forms_surrogates_and_cut_sequences)
{
    EXPECT_TRUE(isValidUtf8(Utf8Sample));
    // U+10FFFF, the last code point; F4 90 80 80 below is the first value past it.
    EXPECT_TRUE(isValidUtf8("\xF4\x8F\xBF\xBF"));
    // In order: two overlong forms of the slash, the surrogate U+D800, a value past the last code
    // point, a euro sign missing its third byte, a lone continuation byte, and a byte that UTF-8
    // never uses.
    const char* invalid[] = { "\xC0\xAF", "\xE0\x80\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80",
        "\xE2\x82", "\x80", "\xFF" };
    for (const char* bytes : invalid) {
        SCOPED_TRACE(::testing::PrintToString(std::string(bytes)));
        EXPECT_FALSE(isValidUtf8(bytes));
    }
}

} // namespace
} // namespace pollinet
