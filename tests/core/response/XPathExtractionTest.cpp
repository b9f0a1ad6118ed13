/*
 * Checks extractXPath, which selects nodes of an HTML text and renders them as tag, value or both,
 * joined by a CR. One table covers the renderings, and separate tests cover errors, very deep
 * nesting and concurrent calls. Unusable text or a bad expression gives an empty result, plus a
 * message when errors are to be shown and a callback is present. Passing the node limit raises
 * ItemFailure instead, so it cannot be mistaken for an empty answer.
 */
#include "core/response/XPathExtraction.h"

#include "core/common/Error.h"
#include "core/common/ErrorKinds.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

using namespace pollinet;

namespace {

// Collects the messages an extraction shows.
struct ErrorBoxes {
    std::vector<std::string> shown;
    // The callback keeps a pointer to this object, so the object must stay alive and in place as
    // long as the callback can be called.
    ReportError box()
    {
        return [this](const std::string& m) { shown.push_back(m); };
    }
};

struct ExtractionCase {
    // The name also becomes part of the GoogleTest test name, so it has to be unique and made of
    // letters, digits and underscores.
    const char* name;
    const char* html;
    const char* expression;
    int mode; // 0 tag and value, 1 tag, 2 value; any other value renders as value
    const char* result;
};

// The second link has no href, which shows how an attribute step treats an element without that
// attribute.
const char* const Links = "<p><a href=\"/1\">one</a><a>two</a></p>";

// An empty rendering still takes its place between separators: values "a", "" and "c" give
// "a\r\rc". An attribute step renders the owning elements, and one with the attribute is enough
// for all to appear: //a/@href also lists the bare link, while //p/@href yields nothing.
const ExtractionCase Cases[] = {
    { "tag_and_value_keep_the_space_before_the_closing_bracket", "<p>Hi</p>", "//p", 0, "<p > Hi" },
    { "element_without_text_renders_as_its_tag_and_a_space", "<p></p>", "//p", 0, "<p > " },
    { "tag_only", "<p class=\"a\">Hi</p>", "//p", 1, "<p class=\"a\">" },
    { "value_only", "<p>Hi</p>", "//p", 2, "Hi" },
    { "any_other_mode_is_value_only", "<p>Hi</p>", "//p", 7, "Hi" },
    { "empty_renderings_keep_their_place", "<p>a</p><p></p><p>c</p>", "//p", 2, "a\r\rc" },
    { "renderings_joined_by_a_single_cr", "<p>a</p><p>b</p>", "//p", 0, "<p > a\r<p > b" },
    { "attribute_step_renders_the_elements", Links, "//a/@href", 1, "<a href=\"/1\">\r<a >" },
    { "attribute_step_without_any_value_renders_nothing", Links, "//p/@href", 1, "" },
    { "text_step_renders_a_space_in_mode_0", "<p>a</p><p>b</p>", "//p/text()", 0, " \r " },
    { "text_step_renders_nothing_as_tag", "<p>a</p><p>b</p>", "//p/text()", 1, "\r" },
    { "text_step_renders_nothing_as_value", "<p>a</p>", "//p/text()", 2, "" },
    { "comment_step_as_tag", "<!-- c -->x", "//comment()", 1, "<!-- c -->x " },
    { "comment_step_as_tag_and_value", "<!-- c -->x", "//comment()", 0, "<!-- c -->x  " },
    { "comment_step_as_value", "<!-- c -->x", "//comment()", 2, "" },
    { "nothing_selected", "<p>a</p>", "//table", 0, "" },
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ExtractionCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const ExtractionCase& c, std::ostream* os)
{
    *os << c.name;
}

class XPathExtraction : public testing::TestWithParam<ExtractionCase> { };

TEST_P(XPathExtraction, renders_the_selected_nodes)
{
    const ExtractionCase& c = GetParam();
    ErrorBoxes boxes;
    EXPECT_EQ(
        extractXPath(c.html, c.expression, static_cast<XPathOutput>(c.mode), true, boxes.box()),
        c.result);
    EXPECT_TRUE(boxes.shown.empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, XPathExtraction, testing::ValuesIn(Cases),
    [](const testing::TestParamInfo<ExtractionCase>& info) {
        return std::string(info.param.name);
    });

TEST(XPathExtractionErrors, errors_give_an_empty_result_and_a_box_when_shown)
{
    const struct {
        const char* html;
        const char* expression;
        const char* message;
    } cases[] = {
        { "no tag here", "//p", "Input text not contain HTML tags" },
        { "<p>a</p>", "p", "XPath is not correct or empty." },
        { "<p>a</p>", "/p/1x", "XPath is not correct /1x" },
        { "<p>a</p>", "//p[@foo]", "Attribute not found: foo" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expression);
        // Each expression runs twice. The result is empty both times, and only the message depends
        // on the flag.
        ErrorBoxes shown, hidden;
        EXPECT_EQ(
            extractXPath(c.html, c.expression, XPathOutput::TagAndValue, true, shown.box()), "");
        EXPECT_EQ(shown.shown, std::vector<std::string>({ c.message }));
        EXPECT_EQ(
            extractXPath(c.html, c.expression, XPathOutput::TagAndValue, false, hidden.box()), "");
        EXPECT_TRUE(hidden.shown.empty());
    }
}

TEST(XPathExtractionErrors, a_walk_past_the_node_limit_fails_the_item_instead_of_answering)
{
    // Every span once for each span above it: a little more than the limit.
    std::string html;
    // The spans are never closed, so each lies inside all the earlier ones. That makes 4500 * 4499
    // / 2 = 10,122,750 pairs of a span and one above it.
    const int depth = 4500;
    for (int i = 0; i < depth; ++i)
        html += "<span>";
    for (bool showErrors : { false, true }) {
        SCOPED_TRACE(showErrors);
        ErrorBoxes boxes;
        try {
            std::string result
                = extractXPath(html, "//*//*", XPathOutput::Tag, showErrors, boxes.box());
            // Only the size is reported, since the result itself could run to many megabytes.
            ADD_FAILURE() << "answered " << result.size() << " bytes";
        } catch (const ItemFailure& e) {
            EXPECT_EQ(e.kind(), errorkind::XPathNodeLimit);
        }
        EXPECT_TRUE(boxes.shown.empty()); // the item's failure is shown as the item's
    }
}

TEST(XPathExtractionErrors, no_box_without_a_host)
{
    // Errors are switched on but the callback is empty, so the error must end in an empty result
    // without a call.
    EXPECT_EQ(extractXPath("text", "//p", XPathOutput::TagAndValue, true, ReportError()), "");
}

TEST(XPathExtractionDepth, deeply_nested_elements_render_without_recursion)
{
    std::string html;
    for (int i = 0; i < 100000; ++i)
        html += "<div>";
    html += "x";
    // Only the innermost div has text: 99,999 empty renderings, then x.
    EXPECT_EQ(
        extractXPath(html, "//div", XPathOutput::Value, false, {}), std::string(99999, '\r') + "x");
}

TEST(XPathExtractionThreads, concurrent_calls_share_nothing)
{
    // Each worker reduces its own responses; compiled patterns are shared, match data is not.
    std::vector<std::string> pages, expected;
    // Page i holds the items 0 to i * 50. The expected values are computed here on one thread,
    // before any worker starts.
    for (int i = 0; i < 8; ++i) {
        std::string page = "<ul>";
        for (int j = 0; j <= i * 50; ++j)
            page += "<li class=c" + std::to_string(j % 3) + ">" + std::to_string(j) + "</li>";
        pages.push_back(page + "</ul>");
        expected.push_back(
            extractXPath(pages.back(), "//li[@class=c1]", XPathOutput::Value, false, {}));
    }
    std::vector<std::string> results(pages.size());
    std::vector<std::thread> workers;
    for (int w = 0; w < 4; ++w)
        workers.emplace_back([&, w] {
            // Worker w takes the pages w and w + 4, so no two threads write the same element, and
            // results already has its full size and is not reallocated. The repeated rounds make
            // the calls more likely to overlap.
            for (int round = 0; round < 20; ++round)
                for (std::size_t i = w; i < pages.size(); i += 4)
                    results[i]
                        = extractXPath(pages[i], "//li[@class=c1]", XPathOutput::Value, false, {});
        });
    for (std::thread& t : workers)
        t.join();
    EXPECT_EQ(results, expected);
    // A literal check, because the comparison above would also pass if both runs were wrong in the
    // same way. Page 1 has the items 0 to 50, and j % 3 == 1 picks 1, 4 and so on up to 49.
    EXPECT_EQ(expected[1], "1\r4\r7\r10\r13\r16\r19\r22\r25\r28\r31\r34\r37\r40\r43\r46\r49");
}

} // namespace
