/*
 * Holds findRawTextElement to the results of rawTextElementPattern. Written and random tokens go
 * through expectSameAsPattern, which runs both searches and compares their offsets. A last test
 * uses a token too long for the pattern and checks the indexed search against known offsets
 * instead.
 */
#include "core/parser/RawTextElement.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

using namespace pollinet;

namespace {

// The indexed search must find exactly what the pattern finds when searched as written.
void expectSameAsPattern(const std::string& token)
{
    SCOPED_TRACE(token);
    RegexMatch expected, actual;
    const bool found = rawTextElementPattern().search(token, 0, expected);
    // A failed ASSERT leaves only this helper, so the random test asks HasFailure itself before
    // going on. Offsets are compared only after a match.
    ASSERT_EQ(findRawTextElement(token, actual), found);
    if (found)
        for (std::size_t g = 0; g < 5; ++g) {
            EXPECT_EQ(actual.begin(g), expected.begin(g)) << "group " << g;
            EXPECT_EQ(actual.end(g), expected.end(g)) << "group " << g;
        }
}

TEST(RawTextElement, written_cases_match_the_pattern)
{
    // Some literals are split after a hex escape because a following a would be read as another
    // hex digit.
    for (const char* token : {
             "<script>if (a<b) x();</script> tail",
             "<SCRIPT>x</script>",
             "<textarea2><b>x</b></textarea>",
             "<script src=x>y",
             "<plaintext>a<b</plaintext>",
             "<a_b><a>x</a>",
             "<x\xc5\xbf"
             "a>t</xs>", // long s: the name may end before it
             "<x\xc5\xbf"
             "a>t</x\xc5\xbf"
             "a>",
             "<\xe2\x84\xaa"
             "a>t</ka>", // Kelvin sign against k
             "<a1>t</A1>",
             "<a>x</a> <a>y</a>",
             "<p>unclosed <q>still</q>",
         })
        expectSameAsPattern(token);
}

TEST(RawTextElement, random_tokens_match_the_pattern)
{
    const std::vector<std::string> pieces
        = { "<", ">", "/", "a", "A", "b", "s", "S", "x", "_", " ", "1", "\xc5\xbf", "\xe2\x84\xaa",
              "k", "<a>", "</a>", "</A>", "<s", "</s>", "</\xc5\xbf>", "<b x=1>", "</b>", "\n" };
    // A fixed seed lets a failing token come up again on the next run.
    std::mt19937 random(20240601);
    std::uniform_int_distribution<std::size_t> piece(0, pieces.size() - 1), length(1, 24);
    for (int i = 0; i < 20000; ++i) {
        std::string token;
        for (std::size_t n = length(random); n > 0; --n)
            token += pieces[piece(random)];
        expectSameAsPattern(token);
        if (HasFailure())
            return;
    }
}

TEST(RawTextElement, long_tokens_without_their_closing_tags)
{
    // Quadratic when searched as written; the indexed search answers at once.
    std::string token = "<textarea2>";
    // No opening tag has its closing tag yet: textarea2 and textarea are different names.
    for (int i = 0; i < 200000; ++i)
        token += "<a>";
    token += "</textarea>";
    RegexMatch m;
    EXPECT_FALSE(findRawTextElement(token, m));
    token += "</a>";
    ASSERT_TRUE(findRawTextElement(token, m));
    // The opening textarea2 tag is 11 characters long, so the match runs from the first a tag to
    // the closing tag just added.
    EXPECT_EQ(m.begin(), 11u);
    EXPECT_EQ(m.end(), token.size());
}

} // namespace
