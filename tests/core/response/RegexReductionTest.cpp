#include "core/response/RegexReduction.h"
#include "core/common/Error.h"
#include "core/response/ResultReducer.h"

#include <gtest/gtest.h>

using namespace pollinet;

TEST(RegexReduction, every_match_of_every_line_becomes_a_line)
{
    struct Case {
        const char* pattern;
        bool caseSensitive;
        const char* text;
        const char* reduced;
    } cases[] = {
        { "[a-zA-Z]+", false, "ab 12 cd", "ab\r\ncd\r\n" }, { "abc", false, "xABCx", "ABC\r\n" },
        { "abc", true, "xABCx", "" }, { "\\d+", false, "1\r\n22\r333\n", "1\r\n22\r\n333\r\n" },
        { "a.c", false, "a\nc abc", "abc\r\n" }, // no match across a line break
        { "\\w+", false,
            "\xc3\xa7"
            "a",
            "a\r\n" }, // \w stays ASCII
        { "\\s", false,
            "a\xc2\xa0"
            "b c",
            " \r\n" },
        { "^x", false, "x1\r\nx2", "x\r\nx\r\n" }, // ^ at each line
        { "x*", false, "ab", "\r\n\r\n\r\n" }, // empty matches, one per position
        { "x*", false, "axx", "\r\nxx\r\n\r\n" }, { "z", false, "", "" },
        { "z", false, "no match", "" }, { " ", true, "a b", " \r\n" },
        { "\xc3\xa7+", false, "\xc3\x87\xc3\xa7!",
            "\xc3\x87\xc3\xa7\r\n" }, // case folding of UTF-8
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pattern + std::string(" on ") + c.text);
        EXPECT_EQ(ReductionRegex(c.pattern, c.caseSensitive).reduce(c.text, ""), c.reduced);
    }
}

TEST(RegexReduction, suffix_follows_each_match)
{
    EXPECT_EQ(ReductionRegex("[a-z]+", false).reduce("ab cd", ";http://u/"),
        "ab;http://u/\r\ncd;http://u/\r\n");
}

TEST(RegexReduction, invalid_pattern_raises_only_when_there_is_a_line)
{
    ReductionRegex broken("(ab", false);
    EXPECT_EQ(broken.reduce("", ""), "");
    try {
        broken.reduce("x", "");
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(
            e.message(), "Error in regular expression at offset 3: missing closing parenthesis");
    }
}

TEST(RegexReduction, invalid_utf8_subject_does_not_break_matching)
{
    EXPECT_EQ(ReductionRegex("[a-z]+", false)
                  .reduce("ab\xff\xfe"
                          "cd",
                      ""),
        "ab\r\ncd\r\n");
}

TEST(ResultReducer, item_expression_wins_and_an_empty_one_falls_back_to_the_run_expression)
{
    ReductionOptions options;
    options.globalRegex = "[a-z]+";
    ResultReducer reducer(options);
    EXPECT_EQ(reducer.reduce("ab 12", "", "u", false, {}), "ab\r\n");
    EXPECT_EQ(reducer.reduce("ab 12", "\\d+", "u", false, {}), "12\r\n");
    EXPECT_EQ(reducer.reduce("ab 12", " ", "u", false, {}), " \r\n"); // not trimmed
    EXPECT_EQ(
        ResultReducer(ReductionOptions {}).reduce("ab\r\n12", "", "u", false, {}), "ab\r\n12");
}

TEST(ResultReducer, error_text_of_a_failed_request_is_matched_line_by_line)
{
    ReductionOptions options;
    options.globalRegex = "^E\\w+";
    EXPECT_EQ(ResultReducer(options).reduce("EIdReadTimeout\rRead timed out.", "", "u", false, {}),
        "EIdReadTimeout\r\n");
}

TEST(ResultReducer, xpath_runs_first_and_its_url_is_seen_by_the_regex)
{
    ReductionOptions options;
    options.xpathExpression = "//p";
    options.xpathOutput = XPathOutput::Value;
    options.xpathIncludeUrl = true;
    options.listSeparator = ';';
    const std::string page = "<html><body><p>one</p><p>two</p></body></html>";
    EXPECT_EQ(
        ResultReducer(options).reduce(page, "", "http://u/", false, {}), "one\rtwo;http://u/");

    options.globalRegex = "[a-z]+;http";
    EXPECT_EQ(ResultReducer(options).reduce(page, "", "http://u/", false, {}), "two;http\r\n");

    options.xpathExpression = "//nothing";
    options.globalRegex = "";
    EXPECT_EQ(ResultReducer(options).reduce(page, "", "http://u/", false, {}), "");
}
