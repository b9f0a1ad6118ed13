/*
 * Checks the search for http and https addresses in free text such as log lines. findUrls answers
 * with byte spans; one test cuts the text by them to compare readable strings, the other compares
 * the numbers themselves.
 */
#include "core/common/TextUrls.h"

#include <gtest/gtest.h>

#include <string>

using namespace pollinet;

namespace {

struct UrlCase {
    const char* text;
    std::vector<std::string> urls;
};

// Copies each span out of the text, so the result does not depend on the view staying valid.
std::vector<std::string> found(std::string_view text)
{
    std::vector<std::string> urls;
    for (TextSpan span : findUrls(text))
        urls.emplace_back(text.substr(span.start, span.length));
    return urls;
}

} // namespace

TEST(findUrls, every_url_up_to_the_next_blank)
{
    const UrlCase cases[] = {
        { "", {} },
        { "no address here, only http: and https:/ halves", {} },
        { "2024-05-01 (Error) http://a.example/x?q=1 Connection refused",
            { "http://a.example/x?q=1" } },
        { "https://s.example/ then HTTP://b.example/p",
            { "https://s.example/", "HTTP://b.example/p" } },
        { "ends the line:http://c.example/", { "http://c.example/" } },
        { "tab\thttps://d.example/\tafter", { "https://d.example/" } },
        { "nested http://e.example/?next=http://f.example/ end",
            { "http://e.example/?next=http://f.example/" } },
        { "caf\xC3\xA9 http://g.example/\xC3\xA9t\xC3\xA9",
            { "http://g.example/\xC3\xA9t\xC3\xA9" } },
    };
    for (const UrlCase& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(found(c.text), c.urls);
    }
}

TEST(findUrls, spans_are_byte_offsets)
{
    const std::string text = "\xC3\xA9 http://a.example/";
    // The e acute takes two bytes and the space one, so the address starts at 3, not at character
    // 2.
    ASSERT_EQ(findUrls(text), (std::vector<TextSpan> { { 3, 17 } }));
}
