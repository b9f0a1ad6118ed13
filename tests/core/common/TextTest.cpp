/*
 * Checks trimming, the blank test and line splitting on small literals, mainly at the borders
 * where a byte or a line break could be taken either way.
 */
#include "core/common/Text.h"

#include <gtest/gtest.h>

using namespace pollinet;

// The bytes C2 and A0 are negative as signed chars, so a signed comparison with 32 would wrongly
// trim them.
TEST(Text, trimmed_removes_spaces_and_control_characters_only)
{
    EXPECT_EQ(trimmed(" \t\r\n\x01 a b \x1f"), "a b");
    EXPECT_EQ(trimmed("\xc2\xa0x"), "\xc2\xa0x"); // a no-break space is not trimmed
    EXPECT_FALSE(isBlank(" \t\x7f")); // DEL is above code 32
    EXPECT_TRUE(isBlank("  \t"));
}

// A break ends a line rather than starting one, so "a\n\n" gives "a" and one empty line. In
// "a\r\r\nb" the first CR ends "a", and the CR LF after it counts as a single break.
TEST(Text, splitLines_breaks_at_crlf_cr_lf_without_trailing_empty_line)
{
    struct Case {
        const char* text;
        std::vector<std::string> lines;
    } cases[] = {
        { "", {} },
        { "a", { "a" } },
        { "a\r\nb\rc\nd", { "a", "b", "c", "d" } },
        { "a\r\n", { "a" } },
        { "a\n\n", { "a", "" } },
        { "\r\n", { "" } },
        { "a\r\r\nb", { "a", "", "b" } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(splitLines(c.text), c.lines);
    }
}
