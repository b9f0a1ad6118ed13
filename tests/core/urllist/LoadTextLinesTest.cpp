/*
 * Checks that a text file loads as UTF-8 lines without its byte order mark, and that bad bytes or
 * a missing file raise Error.
 */
#include "core/urllist/LoadTextLines.h"

#include "core/common/Error.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

using namespace pollinet;
using pollinet::test::TempDir;
using pollinet::test::writeFile;

TEST(loadTextLines, splits_at_every_line_break_and_raises_on_bad_bytes)
{
    TempDir dir;
    // The literal is split because the hex escape would otherwise take in the letter a.
    writeFile(dir.file("t.txt"),
        "\xEF\xBB\xBF"
        "a\r\nb\rc\nd\r\n");
    EXPECT_EQ(loadTextLines(dir.file("t.txt"), TextEncoding::Utf8),
        (std::vector<std::string> { "a", "b", "c", "d" }));
    // In UTF-8, E9 must be followed by continuation bytes, and t is none.
    writeFile(dir.file("ansi.txt"), "\xE9t\xE9\r\n");
    EXPECT_THROW(loadTextLines(dir.file("ansi.txt"), TextEncoding::Utf8), Error);
    EXPECT_EQ(loadTextLines(dir.file("ansi.txt"), TextEncoding::Ansi),
        std::vector<std::string> { "\xC3\xA9t\xC3\xA9" });
    EXPECT_EQ(loadTextLinesWithFallback(dir.file("ansi.txt")),
        std::vector<std::string> { "\xC3\xA9t\xC3\xA9" });
    EXPECT_THROW(loadTextLines(dir.file("missing.txt"), TextEncoding::Utf8), Error);
}
