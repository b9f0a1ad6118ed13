/*
 * Checks the UTF-8 validator with sequences at the edges of what the encoding allows.
 */
#include "core/common/Utf8.h"

#include <gtest/gtest.h>

using namespace pollinet;

// C0 AF and E0 80 AF are overlong forms of "/", ED A0 80 is a surrogate, and F4 90 80 80 lies just
// past U+10FFFF, which F4 8F BF BF encodes. The last row puts the bad byte after eight plain ones,
// where a check working in blocks of eight could miss it.
TEST(Utf8, accepts_only_strict_utf8)
{
    struct Case {
        std::string bytes;
        bool valid;
    } cases[] = {
        { "", true },
        { "plain ascii text longer than eight", true },
        { "\xC3\xA9", true },
        { "\xE2\x82\xAC", true },
        { "\xF0\x9F\x98\x80", true },
        { "\xF4\x8F\xBF\xBF", true },
        { "\xC3", false },
        { "\xC0\xAF", false },
        { "\xE0\x80\xAF", false },
        { "\xED\xA0\x80", false },
        { "\xF4\x90\x80\x80", false },
        { "\xF5\x80\x80\x80", false },
        { "caf\xE9", false },
        { "\x80", false },
        { "abcdefgh\xE9", false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.bytes));
        EXPECT_EQ(isValidUtf8(c.bytes), c.valid);
    }
}
