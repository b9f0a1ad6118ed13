/*
 * Checks trimming, blankness, line splitting and case-insensitive search on small literal inputs,
 * most of them in tables whose failing row is named by a trace.
 */
#include "core/common/Text.h"

#include <gtest/gtest.h>

using namespace pollinet;

TEST(Text, trimmed_removes_spaces_and_control_characters_only)
{
    EXPECT_EQ(trimmed(" \t\r\n\x01 a b \x1f"), "a b");
    // Both bytes, C2 and A0, are above 32 only when taken as unsigned; compared as signed chars
    // they would count as control characters.
    EXPECT_EQ(trimmed("\xc2\xa0x"), "\xc2\xa0x"); // a no-break space is not trimmed
    EXPECT_FALSE(isBlank(" \t\x7f")); // DEL is above code 32
    EXPECT_TRUE(isBlank("  \t"));
}

TEST(Text, splitLines_breaks_at_crlf_cr_lf_without_trailing_empty_line)
{
    // A break ends a line and opens no new one at the end of the text, and CR LF is one break:
    // "a\r\r\nb" has an empty line between the lone CR and the CR LF.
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

TEST(Text, findNoCase_finds_the_first_place_at_or_after_the_start_in_any_case)
{
    const size_t none = std::string_view::npos;
    // The start may lie past the end: an empty word is found at 1 in "abc", but not at 4.
    struct Case {
        std::string_view text;
        std::string_view word;
        size_t from;
        size_t found;
    } cases[] = {
        { "<HTML><Meta charset>", "<meta", 0, 6 },
        { "aaaB", "aab", 0, 1 }, // a false start before the match
        { "xAbXaB", "ab", 2, 4 }, { "xAbXaB", "AB", 0, 1 },
        { "ab", "abc", 0, none }, // longer than the text
        { "abc", "c", 2, 2 }, { "abc", "c", 3, none }, { "abc", "", 1, 1 }, { "abc", "", 4, none },
        { "", "a", 0, none }, { "1<2<3", "<3", 0, 3 },
        { "Z\xC3\x9C"
          "z",
            "\xC3\x9C"
            "Z",
            0, 1 }, // bytes beyond ASCII compare as they are
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " / " + std::string(c.word));
        EXPECT_EQ(findNoCase(c.text, c.word, c.from), c.found);
    }
}
