/*
 * Checks the INI reader and writer as a pair: documents are built with setValue or parse,
 * serialized, and often parsed again. Output has a UTF-8 mark and CRLF breaks, while input may
 * lack the mark and use other breaks. Names ignore case, values are kept exactly, and lines that
 * are not understood survive a rewrite.
 */
#include "core/settings/IniDocument.h"

#include "core/common/Error.h"

#include <gtest/gtest.h>

using namespace pollinet;

TEST(IniDocument, writes_bom_section_keys_in_first_added_order_and_crlf)
{
    IniDocument document;
    document.setValue("Settings", "RegEx", "a=b");
    document.setValue("Settings", "Method", "GET");
    // Matches the existing key despite its case, so it replaces the value but keeps the first
    // spelling and position.
    document.setValue("settings", "regex", "c");
    EXPECT_EQ(document.serialize(), "\xEF\xBB\xBF[Settings]\r\nRegEx=c\r\nMethod=GET\r\n\r\n");
    EXPECT_EQ(IniDocument().serialize(), "\xEF\xBB\xBF");
}

TEST(IniDocument, names_match_in_any_case_and_values_are_exact)
{
    IniDocument document = IniDocument::parse("[SETTINGS]\nshowerrors=off\n");
    EXPECT_EQ(document.value("Settings", "ShowErrors"), "off");
    // A missing key gives nullopt, which callers can tell apart from a key stored with an empty
    // value.
    EXPECT_EQ(document.value("Settings", "Missing"), std::nullopt);
    EXPECT_EQ(document.value("Other", "ShowErrors"), std::nullopt);
}

TEST(IniDocument, other_sections_and_odd_lines_are_written_back)
{
    std::string text = "\xEF\xBB\xBF"
                       "[Window]\r\nLeft=10\r\n;comment\r\nno equals sign\r\n\r\n"
                       "[Settings]\r\nRegEx=x\r\n\r\n";
    IniDocument document = IniDocument::parse(text);
    EXPECT_EQ(document.serialize(), text);
    document.setValue("Settings", "Delay", "5");
    EXPECT_EQ(document.value("Window", "Left"), "10");
    // A new key goes after the section's last key and before the blank line that closes the
    // section.
    EXPECT_NE(document.serialize().find("RegEx=x\r\nDelay=5\r\n"), std::string::npos);
}

TEST(IniDocument, reads_any_line_break_and_a_missing_mark)
{
    // Uses a lone CR, a lone LF and CRLF in one text, and a last line with no break. Spaces around
    // a key are dropped but those in a value stay, so "  C = 3 " gives key C and value " 3 ".
    IniDocument document = IniDocument::parse("junk before\r[Settings]\rA=1\nB=2\r\n  C = 3 ");
    EXPECT_EQ(document.value("Settings", "A"), "1");
    EXPECT_EQ(document.value("Settings", "B"), "2");
    EXPECT_EQ(document.value("Settings", "C"), " 3 ");
    EXPECT_EQ(document.value("Settings", "junk before"), std::nullopt);
}

TEST(IniDocument, keys_that_look_like_sections_read_back_as_keys)
{
    IniDocument document;
    // This is written as "[x=y]" plus a tab, which starts and, once trimmed, ends like a section
    // header; the equals sign has to make it a key.
    document.setValue("Other", "[x", "y]\t");
    std::string bytes = document.serialize();
    EXPECT_EQ(IniDocument::parse(bytes).value("Other", "[x"), "y]\t");
    EXPECT_EQ(IniDocument::parse(bytes).serialize(), bytes);
}

TEST(IniDocument, invalid_utf8_raises)
{
    // E9 opens a three-byte sequence in UTF-8 but a CR follows it. The next text has the mark,
    // which must not switch the check off.
    EXPECT_THROW(IniDocument::parse("[Settings]\r\nRegEx=caf\xE9\r\n"), Error);
    EXPECT_THROW(IniDocument::parse("\xEF\xBB\xBF[Settings]\r\nRegEx=\xFF\r\n"), Error);
}

TEST(IniDocument, ordinary_values_are_stored_byte_for_byte)
{
    // None of these holds a line break, so they are written as they are: "%25" is not decoded, and
    // brackets or a semicolon after the equals sign mean nothing.
    const std::string values[] = {
        "",
        "  leading and trailing  ",
        "a=b=c",
        "[Other]",
        ";not a comment",
        "100%25 literal",
        "\\d+\\s*(\"x\")",
        "caf\xC3\xA9 \xE2\x82\xAC",
        "tab\there",
    };
    for (const auto& value : values) {
        SCOPED_TRACE(value);
        IniDocument document;
        document.setValue("Settings", "RegEx", value);
        std::string bytes = document.serialize();
        EXPECT_EQ(bytes, "\xEF\xBB\xBF[Settings]\r\nRegEx=" + value + "\r\n\r\n");
        EXPECT_EQ(IniDocument::parse(bytes).value("Settings", "RegEx"), value);
    }
}

TEST(IniDocument, a_value_with_line_breaks_cannot_set_another_key)
{
    // Parsing ends a line at CR or LF, so the second value written raw would add Method=POST and a
    // section Other. The last two begin with byte 01 and must also come back unchanged, including
    // text that already looks like an escape.
    const std::string values[] = {
        "x\r\nShowErrors=OFF",
        "x\nMethod=POST\r[Other]\rA=1",
        "\r\n",
        "\x01starts with the mark",
        "\x01%0A\r\n%25",
    };
    for (const auto& value : values) {
        SCOPED_TRACE(testing::PrintToString(value));
        IniDocument document;
        document.setValue("Settings", "RegEx", value);
        // A key stored after the difficult value shows that reading resumes at the right line.
        document.setValue("Settings", "Delay", "7");
        IniDocument reread = IniDocument::parse(document.serialize());
        EXPECT_EQ(reread.value("Settings", "RegEx"), value);
        EXPECT_EQ(reread.value("Settings", "Delay"), "7");
        EXPECT_EQ(reread.value("Settings", "ShowErrors"), std::nullopt);
        EXPECT_EQ(reread.value("Settings", "Method"), std::nullopt);
        EXPECT_EQ(reread.value("Other", "A"), std::nullopt);
    }
}
