/*
 * Checks the encoding of UTF-8 text into each save format, byte for byte. A format that lacks some
 * character yields no bytes at all and lists the missing characters, so a caller has to check
 * succeeded() before it writes anything. Line ends pass through unchanged in every format tested
 * with them.
 */
#include "core/common/TextEncoder.h"

#include <gtest/gtest.h>

using namespace pollinet;

namespace {

// Takes ints so that values above 127 need no casts in the lists, and so that zero bytes, frequent
// in UTF-16, do not end the string.
std::string bytesOf(std::initializer_list<int> values)
{
    std::string bytes;
    for (int v : values)
        bytes += static_cast<char>(v);
    return bytes;
}

} // namespace

TEST(TextEncoder, utf8_is_written_as_given_without_a_byte_order_mark)
{
    std::string text = "caf\xC3\xA9 \xE2\x82\xAC\r\nline\n";
    EncodedText encoded = encodeText(text, SaveEncoding::Utf8);
    EXPECT_TRUE(encoded.succeeded());
    EXPECT_EQ(encoded.bytes, text);
}

// U+1F600 lies beyond 16 bits and becomes the pair D83D DE00. The byte order applies within each
// unit, giving 3D D8 00 DE or D8 3D DE 00; the order of the two units stays the same.
TEST(TextEncoder, utf16_forms_start_with_their_byte_order_mark)
{
    std::string text = "A\xC3\xA9\xF0\x9F\x98\x80\n"; // A, e acute, U+1F600, LF
    EXPECT_EQ(encodeText(text, SaveEncoding::Utf16LittleEndian).bytes,
        bytesOf({ 0xFF, 0xFE, 'A', 0, 0xE9, 0, 0x3D, 0xD8, 0x00, 0xDE, '\n', 0 }));
    EXPECT_EQ(encodeText(text, SaveEncoding::Utf16BigEndian).bytes,
        bytesOf({ 0xFE, 0xFF, 0, 'A', 0, 0xE9, 0xD8, 0x3D, 0xDE, 0x00, 0, '\n' }));
}

TEST(TextEncoder, ansi_writes_the_windows_1252_bytes)
{
    // e acute, euro sign, left double quote, the undefined 0x81 kept as its control character
    std::string text = "\xC3\xA9\xE2\x82\xAC\xE2\x80\x9C\xC2\x81z";
    EncodedText encoded = encodeText(text, SaveEncoding::Ansi);
    EXPECT_TRUE(encoded.succeeded());
    EXPECT_EQ(encoded.bytes, bytesOf({ 0xE9, 0x80, 0x93, 0x81, 'z' }));
}

// Each missing character is listed once, in order of first appearance: U+4E2D occurs twice but is
// reported once, and the final e acute is absent because Windows-1252 has it. U+0080 must be
// refused while U+0081 is accepted, since byte 0x80 already means the euro sign.
TEST(TextEncoder, ansi_reports_characters_it_lacks_instead_of_replacing_them)
{
    // U+4E2D twice, U+0080 (whose byte would read back as the euro sign), then U+0394
    std::string text = "a\xE4\xB8\xAD b \xE4\xB8\xAD\xC2\x80\xCE\x94\xC3\xA9";
    EncodedText encoded = encodeText(text, SaveEncoding::Ansi);
    EXPECT_FALSE(encoded.succeeded());
    EXPECT_TRUE(encoded.bytes.empty());
    EXPECT_EQ(encoded.unencodable, (std::vector<char32_t> { 0x4E2D, 0x80, 0x394 }));
}

TEST(TextEncoder, ascii_holds_only_seven_bit_characters)
{
    EncodedText plain = encodeText("plain\ttext\r\n", SaveEncoding::Ascii);
    EXPECT_TRUE(plain.succeeded());
    EXPECT_EQ(plain.bytes, "plain\ttext\r\n");

    EncodedText accented = encodeText("caf\xC3\xA9", SaveEncoding::Ascii);
    EXPECT_TRUE(accented.bytes.empty());
    EXPECT_EQ(accented.unencodable, (std::vector<char32_t> { 0xE9 }));
}

// The stray byte FF is read as U+FFFD first. ASCII cannot hold that and reports it, while UTF-8
// writes it as EF BF BD, so only well-formed input comes out unchanged.
TEST(TextEncoder, ill_formed_utf8_counts_as_the_replacement_character)
{
    EXPECT_EQ(
        encodeText("a\xFF", SaveEncoding::Ascii).unencodable, (std::vector<char32_t> { 0xFFFD }));
    EXPECT_EQ(encodeText("a\xFF", SaveEncoding::Utf8).bytes, "a\xEF\xBF\xBD");
}

// A shifted run opens with "+" and holds UTF-16 units in base64 without padding. U+00A3 is 16
// bits, cut into 000000 001010 001100 with two zero bits added, which gives "AKM". The closing "-"
// is written at the end of the text or when the next character is in the base64 alphabet or is
// itself "-"; before "." it is left out. Neighbouring characters share one run, as "~\" does, and
// a literal "+" is written "+-".
TEST(TextEncoder, utf7_follows_rfc_2152)
{
    struct Case {
        std::string text;
        std::string encoded;
    } cases[] = {
        { "", "" },
        { "Hello, world. (1/2)?", "Hello, world. (1/2)?" },
        { "A\xE2\x89\xA2\xCE\x91.", "A+ImIDkQ." }, // the RFC's examples
        { "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E", "+ZeVnLIqe-" },
        { "Item 3 is \xC2\xA3"
          "1.",
            "Item 3 is +AKM-1." },
        { "Hi Mom -\xE2\x98\xBA-!", "Hi Mom -+Jjo--+ACE-" }, // "!" of set O is encoded
        { "a+b", "a+-b" },
        { "\xC3\xA9+", "+AOk-+-" },
        { "\xC3\xA9"
          "a",
            "+AOk-a" },
        { "x\xC3\xA9-y", "x+AOk--y" },
        { "~\\", "+AH4AXA-" },
        { "\xF0\x9F\x98\x80", "+2D3eAA-" }, // a surrogate pair
        { "line\r\n\tend", "line\r\n\tend" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EncodedText encoded = encodeText(c.text, SaveEncoding::Utf7);
        EXPECT_TRUE(encoded.succeeded());
        EXPECT_EQ(encoded.bytes, c.encoded);
    }
}

// UTF-8 is among the formats without a mark, in line with encodeText adding none.
TEST(TextEncoder, only_utf16_has_a_byte_order_mark)
{
    EXPECT_EQ(byteOrderMark(SaveEncoding::Utf16LittleEndian), "\xFF\xFE");
    EXPECT_EQ(byteOrderMark(SaveEncoding::Utf16BigEndian), "\xFE\xFF");
    for (auto encoding :
        { SaveEncoding::Ansi, SaveEncoding::Ascii, SaveEncoding::Utf8, SaveEncoding::Utf7 })
        EXPECT_TRUE(byteOrderMark(encoding).empty());
}
