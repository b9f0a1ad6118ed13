/*
 * Checks how a response is reduced to the matches of a regular expression. ReductionRegex is
 * tested alone: it takes a pattern and a case flag, and its reduce call takes the text, a suffix
 * and a log callback that may be empty. ResultReducer sits above it: it chooses between the item's
 * expression and the one for the run, and can apply an XPath first and hand that output to the
 * regex. Expected values are exact bytes, so a changed line break fails a test.
 */
#include "core/response/RegexReduction.h"
#include "core/common/Error.h"
#include "core/response/ResultReducer.h"

#include <gtest/gtest.h>

using namespace pollinet;

TEST(RegexReduction, every_match_of_every_line_becomes_a_line)
{
    // CRLF, a lone CR and a lone LF each end a line, so "1\r\n22\r333\n" holds three lines and
    // gives three matches. Some literals are split in two because a hex escape swallows the hex
    // digits that follow it: \xa7 directly before an a would be read as one longer escape.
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
    // Worked row: x* on "axx" matches empty at offset 0, "xx" at offset 1 and empty again at the
    // end, offset 3, which makes three lines.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pattern + std::string(" on ") + c.text);
        EXPECT_EQ(ReductionRegex(c.pattern, c.caseSensitive).reduce(c.text, "", {}), c.reduced);
    }
}

TEST(RegexReduction, suffix_follows_each_match)
{
    // The suffix goes between the match and its CRLF, so it belongs to the line of that match.
    EXPECT_EQ(ReductionRegex("[a-z]+", false).reduce("ab cd", ";http://u/", {}),
        "ab;http://u/\r\ncd;http://u/\r\n");
}

TEST(RegexReduction, invalid_pattern_raises_only_when_there_is_a_line)
{
    // Construction must accept a bad pattern. The error comes from reduce, and only once there is
    // a line to search; empty text has none.
    ReductionRegex broken("(ab", false);
    EXPECT_EQ(broken.reduce("", "", {}), "");
    try {
        broken.reduce("x", "", {});
        FAIL() << "no error";
    } catch (const Error& e) {
        // Offset 3 is the length of "(ab", the point where the pattern ran out.
        EXPECT_EQ(
            e.message(), "Error in regular expression at offset 3: missing closing parenthesis");
    }
}

TEST(RegexReduction, invalid_utf8_subject_does_not_break_matching)
{
    // The bytes ff and fe never occur in valid UTF-8. They only separate the two words here.
    EXPECT_EQ(ReductionRegex("[a-z]+", false)
                  .reduce("ab\xff\xfe"
                          "cd",
                      "", {}),
        "ab\r\ncd\r\n");
}

// "(a|aa)+$" over forty a's and a "!" exceeds the engine's match limit.
const std::string LimitLine = std::string(40, 'a') + "!";

TEST(RegexReduction, a_search_that_fails_is_logged_and_the_other_matches_stay)
{
    std::vector<std::string> logged;
    LogError log = [&](const std::string& message) { logged.push_back(message); };
    // A run of a's can be split into a and aa in exponentially many ways, and the final "!" makes
    // $ reject each of them.
    ReductionRegex regex("(a|aa)+$", true);
    EXPECT_EQ(regex.reduce("aa\r\n" + LimitLine + "\r\naaa", "", log), "aa\r\naaa\r\n");
    EXPECT_EQ(logged,
        (std::vector<std::string> { "Regular expression search failed on 1 line: match limit "
                                    "exceeded" }));
    // A reduce call logs one message that counts its failed lines, so the vector is emptied first
    // and two bad lines still give a single entry.
    logged.clear();
    EXPECT_EQ(regex.reduce(LimitLine + "\n" + LimitLine, "", log), "");
    EXPECT_EQ(logged,
        (std::vector<std::string> { "Regular expression search failed on 2 lines: match limit "
                                    "exceeded" }));
}

TEST(RegexReduction, empty_matches_over_a_long_line_give_one_match_per_position)
{
    std::string line;
    for (int i = 0; i < 50000; ++i)
        line += i % 1000 == 0 ? "12" : "ab";
    std::string expected;
    // "12" is one match and so one line, while "ab" has an empty match at each of its two
    // positions and gives two.
    for (int i = 0; i < 50000; ++i)
        expected += i % 1000 == 0 ? "12\r\n" : "\r\n\r\n";
    expected += "\r\n"; // the empty match at the end of the line
    EXPECT_EQ(ReductionRegex("[0-9]*", false).reduce(line, "", {}), expected);
}

TEST(ResultReducer, a_failed_search_reaches_the_log_for_item_and_run_expressions)
{
    ReductionOptions options;
    options.globalRegex = "(a|aa)+$";
    ResultReducer reducer(options);
    // The empty item expression falls back to globalRegex and the second one is used itself, so
    // the log callback has to arrive by both routes.
    for (const char* itemRegex : { "", "(a|aa)+$" }) {
        SCOPED_TRACE(itemRegex);
        std::vector<std::string> logged;
        EXPECT_EQ(reducer.reduce(LimitLine, itemRegex, "u", false, {},
                      [&](const std::string& message) { logged.push_back(message); }),
            "");
        EXPECT_EQ(logged.size(), 1u);
    }
}

TEST(ResultReducer, item_expression_wins_and_an_empty_one_falls_back_to_the_run_expression)
{
    ReductionOptions options;
    options.globalRegex = "[a-z]+";
    ResultReducer reducer(options);
    EXPECT_EQ(reducer.reduce("ab 12", "", "u", false, {}, {}), "ab\r\n");
    EXPECT_EQ(reducer.reduce("ab 12", "\\d+", "u", false, {}, {}), "12\r\n");
    EXPECT_EQ(reducer.reduce("ab 12", " ", "u", false, {}, {}), " \r\n"); // not trimmed
    // With no expression at all the text comes back untouched, without a CRLF added at its end.
    EXPECT_EQ(
        ResultReducer(ReductionOptions {}).reduce("ab\r\n12", "", "u", false, {}, {}), "ab\r\n12");
}

TEST(ResultReducer, error_text_of_a_failed_request_is_matched_line_by_line)
{
    ReductionOptions options;
    options.globalRegex = "^E\\w+";
    // The lone CR splits the text, so ^ is tried at "EId" and at "Read"; only the first starts
    // with E.
    EXPECT_EQ(
        ResultReducer(options).reduce("EIdReadTimeout\rRead timed out.", "", "u", false, {}, {}),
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
        ResultReducer(options).reduce(page, "", "http://u/", false, {}, {}), "one\rtwo;http://u/");

    options.globalRegex = "[a-z]+;http";
    EXPECT_EQ(ResultReducer(options).reduce(page, "", "http://u/", false, {}, {}), "two;http\r\n");

    // When the XPath selects nothing, the URL is left out too.
    options.xpathExpression = "//nothing";
    options.globalRegex = "";
    EXPECT_EQ(ResultReducer(options).reduce(page, "", "http://u/", false, {}, {}), "");
}
