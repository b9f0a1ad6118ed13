/*
 * Checks that TokenSearch cuts text into the same tokens as its pattern does when searched
 * directly. The helper tokens collects begin and end offsets from either search, and random texts
 * are cut both ways and compared. A long text of unclosed script tags is run through the indexed
 * search alone.
 */
#include "core/parser/TokenSearch.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

using namespace pollinet;

namespace {

// Tokens as offsets, by the search and by the pattern searched as written.
std::vector<std::pair<std::size_t, std::size_t>> tokens(const std::string& text, bool asWritten)
{
    std::vector<std::pair<std::size_t, std::size_t>> found;
    TokenSearch search(text);
    RegexMatch m;
    std::size_t start = 0;
    // Each search resumes where the last token ended, so the loop finishes only because tokens are
    // never empty.
    while (asWritten ? TokenSearch::pattern().search(text, start, m) : search.next(start, m)) {
        found.emplace_back(m.begin(), m.end());
        start = m.end();
    }
    return found;
}

TEST(TokenSearch, cuts_the_same_tokens_as_the_pattern)
{
    const std::vector<std::string> pieces = { "<script>", "</script>", "<SCRIPT a>", "</sCrIpT>",
        "<title>", "</title>", "<xmp>", "</xmp>", "<textarea>", "</textarea>", "<PLAINTEXT>",
        "</plaintext>", "<!--", "-->", "<!---->", "<p>", "</p>", "<", ">", "x", " ", "\n",
        "<\xc5\xbf"
        "cript>",
        "</\xc5\xbf"
        "cript>" };
    std::mt19937 random(7);
    std::uniform_int_distribution<std::size_t> piece(0, pieces.size() - 1), length(1, 30);
    for (int i = 0; i < 20000; ++i) {
        std::string text;
        for (std::size_t n = length(random); n > 0; --n)
            text += pieces[piece(random)];
        SCOPED_TRACE(text);
        ASSERT_EQ(tokens(text, false), tokens(text, true));
    }
}

TEST(TokenSearch, unclosed_raw_text_tags_are_each_a_token)
{
    std::string text;
    for (int i = 0; i < 100000; ++i)
        text += "<script>a";
    const auto found = tokens(text, false);
    ASSERT_EQ(found.size(), 100000u);
    // One repetition is 9 characters, so the last token is the last tag with its a.
    EXPECT_EQ(found.back(), std::make_pair(text.size() - 9, text.size()));
}

} // namespace
