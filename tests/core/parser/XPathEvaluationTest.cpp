/*
 * Pins down the path query dialect, which differs from standard XPath in many places. A table of
 * queries runs through findXPath on parsed markup, and the selected nodes, the collected values
 * and the returned flag are compared separately. A second table covers the error texts. The
 * remaining tests go below findXPath: they look at the step records the parser makes of an
 * expression, and call findNodes and findTagAtPosition directly to check how they treat names,
 * positions, predicates and lists that already hold nodes.
 */
#include "core/parser/XPathEvaluation.h"

#include "core/common/Error.h"
#include "core/parser/DomTree.h"
#include "core/parser/HtmlParsing.h"
#include "core/parser/NodeRendering.h"
#include "core/parser/XPathSteps.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

using namespace pollinet;

namespace {

// Shared by the query and error tables, so a change here moves many expectations. Its details
// matter: a class in double quotes, in single quotes and bare, three a elements of which two have
// an href, a div inside a div, and an attribute without a value.
const char* const Page = "<html><body>\n"
                         "<div id=\"main\" class=\"sidebox big\"><ul><li>a</li><li class=x>b</li>"
                         "</ul><p>p1</p></div>\n"
                         "<div class='x'><p>p2</p><div><p>p3</p></div></div>\n"
                         "<!-- c1 -->after\n"
                         "<a href=\"/1\">one</a><a>two</a><a href='/3'>three</a>\n"
                         "<input disabled><input type=text>\n"
                         "</body></html>";

// A node as the tables name it: a text node as its quoted text, any other node as its tag, its
// attribute text and ":" with its first text child.
std::string identify(const DomNode& n)
{
    // Only text nodes have an empty tag, so this test tells them apart without looking at the
    // type.
    if (n.tag().empty())
        return "\"" + std::string(n.text()) + "\"";
    std::string id(n.tag());
    if (!n.attributesText().empty())
        id += " " + std::string(n.attributesText());
    // Position 0 asks for the first direct text. A ul whose text lies only inside its li elements
    // gets no ":" part, and neither does body, where only white space follows the tag.
    if (!textValue(n, 0).empty())
        id += ":" + std::string(textValue(n, 0));
    return id;
}

// Keeps order and duplicates, so a comparison also notices a node selected twice or in another
// place.
std::vector<std::string> identify(const NodeList& nodes)
{
    std::vector<std::string> ids;
    for (const DomNode* n : nodes)
        ids.push_back(identify(*n));
    return ids;
}

struct QueryCase {
    // Becomes part of the test's name, so it must be unique and made of letters, digits and
    // underscores.
    const char* name;
    const char* html; // nullptr: Page
    const char* expression;
    // In the order found, with repeats. For "//div//p" on Page the inner p is reached from the
    // outer div and again from the inner one, so "p:p3" stands twice; "//li/.." gives ul once for
    // each li.
    std::vector<std::string> nodes;
    // Filled only when the last step asks for an attribute, text or comments. Attribute values
    // keep their quotes, and nodes without the attribute add nothing: "//a/@href" selects three
    // nodes but gives two values.
    std::vector<std::string> values;
    // Not the same as having selected nodes: "//input/@href" keeps both input elements but is
    // false because it finds no value.
    bool result;
};

// GoogleTest finds this through the namespace of QueryCase, so it has to stay beside the type.
// Without it a failing case would be printed as raw bytes.
void PrintTo(const QueryCase& c, std::ostream* os)
{
    *os << c.name;
}

const QueryCase Queries[] = {
    { "any_level_in_document_order", nullptr, "//a",
        { "a href=\"/1\":one", "a:two", "a href='/3':three" }, {}, true },
    { "child_steps_with_a_position", nullptr, "/html/body/div[2]", { "div class='x'" }, {}, true },
    { "text_before_the_first_slash_is_ignored", "<body><p>x</p></body>", "html/body", { "body" },
        {}, true },
    { "trailing_slash_has_no_effect", nullptr, "/html/", { "html" }, {}, true },
    { "step_text_is_trimmed", nullptr, "/html/ body ", { "body" }, {}, true },
    { "names_compare_without_letter_case", nullptr, "//P", { "p:p1", "p:p2", "p:p3" }, {}, true },
    { "position_counts_among_the_children_of_each_parent", "<div><p>a</p><p>b</p></div><p>c</p>",
        "//p[1]", { "p:a", "p:c" }, {}, true },
    { "second_of_its_parent", "<div><p>a</p><p>b</p></div><p>c</p>", "//p[2]", { "p:b" }, {},
        true },
    { "position_out_of_range_selects_all", nullptr, "//a[99999999999]",
        { "a href=\"/1\":one", "a:two", "a href='/3':three" }, {}, true },
    { "any_level_after_a_step_repeats_nested_matches", nullptr, "//div//p",
        { "p:p1", "p:p2", "p:p3", "p:p3" }, {}, true },
    { "parent_step_once_per_child", nullptr, "//li/..", { "ul", "ul" }, {}, true },
    { "parent_steps_chain", nullptr, "//ul/../..", { "body" }, {}, true },
    { "parent_of_the_root_is_nothing", nullptr, "/..", {}, {}, false },
    { "attribute_step_keeps_every_node_and_the_quoted_values", nullptr, "//a/@href",
        { "a href=\"/1\":one", "a:two", "a href='/3':three" }, { "\"/1\"", "'/3'" }, true },
    { "attribute_step_without_values_is_false", nullptr, "//input/@href",
        { "input disabled", "input type=text" }, {}, false },
    { "attribute_step_alone_looks_for_elements_of_that_name", "<href>x</href><a href=1>", "/@href",
        { "href:x" }, {}, false },
    { "text_step_fills_the_values", nullptr, "//p/text()", { "\"p1\"", "\"p2\"", "\"p3\"" },
        { "p1", "p2", "p3" }, true },
    { "every_text_node", "<p>a<b>x</b>c</p>", "//text()", { "\"a\"", "\"x\"", "\"c\"" },
        { "a", "x", "c" }, true },
    { "comment_step_fills_the_tags", nullptr, "//comment()", { "<!-- c1 -->after" },
        { "<!-- c1 -->after" }, true },
    { "valueless_predicate_never_matches", nullptr, "//input[@disabled]", {}, {}, false },
    { "bare_predicate_value_is_a_containment_test", nullptr, "//div[@class=box]",
        { "div id=\"main\" class=\"sidebox big\"" }, {}, true },
    { "containment_matches_inside_words", nullptr, "//div[@class=x]",
        { "div id=\"main\" class=\"sidebox big\"", "div class='x'" }, {}, true },
    { "single_quoted_value_matches_single_quotes", nullptr, "//div[@class='x']",
        { "div class='x'" }, {}, true },
    { "double_quotes_do_not_match_single_quotes", nullptr, "//div[@class=\"x\"]", {}, {}, false },
    { "quoted_predicate_does_not_match_a_bare_value", nullptr, "//li[@class='x']", {}, {}, false },
    { "at_sign_may_be_left_out", nullptr, "//li[class=x]", { "li class=x:b" }, {}, true },
    { "spaces_around_equals_prevent_a_match", nullptr, "//div[@class =x]", {}, {}, false },
    { "position_before_predicate", nullptr, "//li[2][@class=x]", { "li class=x:b" }, {}, true },
    { "position_then_failing_predicate", nullptr, "//li[1][@class=x]", {}, {}, false },
    { "position_after_predicate_is_ignored", nullptr, "//li[@class=x][1]", { "li class=x:b" }, {},
        true },
    { "relative_path_from_an_id", nullptr, "//*[@id=\"main\"]/ul/li[2]/text()", { "\"b\"" },
        { "b" }, true },
    { "star_positions_by_tag", nullptr, "/html/body/*[2]",
        { "div class='x'", "a:two", "input type=text" }, {}, true },
    { "star_counts_an_li_before_an_i", "<ul><li>a</li><i>b</i></ul>", "/ul/*[2]", { "i:b" }, {},
        true },
    { "star_first", "<ul><li>a</li><i>b</i></ul>", "/ul/*[1]", { "li:a" }, {}, true },
    { "star_takes_text_comments_and_declarations", "<!DOCTYPE html><!-- c --><p>a<b>x</b>c</p>",
        "/*", { "<!DOCTYPE html>", "<!-- c -->", "p:a" }, {}, true },
    { "star_text_position_counts_every_comma", "<p>a<b>x</b>c</p>", "/p/*[3]", { "\"c\"" }, {},
        true },
    { "star_any_level_first_of_each_parent", "<div><p>a</p><p>b</p></div>", "//*[1]",
        { "div", "p:a", "\"a\"", "\"b\"" }, {}, true },
    { "markup_in_capitals_matches_names_but_not_attribute_names", "<DIV CLASS=\"x\">y</DIV>",
        "//div", { "DIV CLASS=\"x\":y" }, {}, true },
    { "attribute_names_compare_exactly", "<DIV CLASS=\"x\">y</DIV>", "//div[@class=x]", {}, {},
        false },
    { "attribute_names_as_written", "<DIV CLASS=\"x\">y</DIV>", "//div[@CLASS=x]",
        { "DIV CLASS=\"x\":y" }, {}, true },
    { "closing_tags_never_match", "<p>a</p>", "//*", { "p:a", "\"a\"" }, {}, true },
    { "nothing_selected", nullptr, "//table", {}, {}, false },
};

class XPathQuery : public testing::TestWithParam<QueryCase> { };

TEST_P(XPathQuery, selects_nodes_and_values)
{
    const QueryCase& c = GetParam();
    DomTree tree;
    ASSERT_TRUE(parseHtml(tree, c.html ? c.html : Page));
    NodeList nodes;
    std::vector<std::string> values;
    // Runs before the two comparisons below because it fills both lists. EXPECT keeps going after
    // a mismatch, so one run shows whether the flag, the nodes or the values differ.
    EXPECT_EQ(findXPath(tree.root(), c.expression, nodes, values), c.result);
    EXPECT_EQ(identify(nodes), c.nodes);
    EXPECT_EQ(values, c.values);
}

// Names each test after its case instead of its index, so a failure or a filter refers to a
// readable name that stays the same when cases are added in between.
INSTANTIATE_TEST_SUITE_P(Cases, XPathQuery, testing::ValuesIn(Queries),
    [](const testing::TestParamInfo<QueryCase>& info) { return std::string(info.param.name); });

TEST(XPathErrors, each_error_text)
{
    const struct {
        const char* expression;
        // Step errors quote the step with a "/" in front and its spaces kept, as in "/_x ". A name
        // error wins over a predicate error of an earlier step: "//a[@href=/1]" reports "/1]", but
        // "//a[@href=/x]", whose second step passes as a name, reports "href=" from the first. No
        // div on Page has foo, which is an error, whereas "//input[@disabled]" in Queries just
        // selects nothing.
        const char* message;
    } cases[] = {
        { "", "XPath is not correct or empty." },
        { "div", "XPath is not correct or empty." },
        { "/", "XPath is not correct or empty." },
        { "//", "XPath is not correct or empty." },
        { " / / ", "XPath is not correct or empty." },
        { "/html/1p", "XPath is not correct /1p" },
        { "/html/_x ", "XPath is not correct /_x " },
        { "//:a", "XPath is not correct /:a" },
        { "//div[@foo]", "Attribute not found: foo" },
        { "//div[@foo]/p", "Attribute not found: foo" },
        { "//a b", "Attribute not found:  b" },
        // "/" inside a predicate splits the step: the rest is a step of its own.
        { "//a[@href=/1]", "XPath is not correct /1]" },
        { "//a[@href=/x]", "Attribute not found: href=" },
    };
    DomTree tree;
    ASSERT_TRUE(parseHtml(tree, Page));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expression);
        // Fresh lists for each expression, so that the emptiness checks below speak for this call
        // alone.
        NodeList nodes;
        std::vector<std::string> values;
        try {
            findXPath(tree.root(), c.expression, nodes, values);
            // Reached only when nothing was thrown. It records a failure without leaving the loop,
            // so the other expressions are still tried.
            ADD_FAILURE() << "no error";
        } catch (const Error& e) {
            // Compares the characters; EXPECT_EQ on two C strings would compare their addresses.
            EXPECT_STREQ(e.what(), c.message);
        }
        // A failed query leaves nothing behind, even for "//div[@foo]/p", whose first step names
        // an element that Page has.
        EXPECT_EQ(nodes.count(), 0);
        EXPECT_TRUE(values.empty());
    }
}

TEST(XPathSteps, step_records)
{
    // The "x" before the first slash is dropped and the empty steps at the end add nothing, which
    // leaves a, b, ".." and "@e".
    const XPathStepList steps = parseXPathSteps("x/a//b[2][@c=d]/../@e/ /");
    ASSERT_EQ(steps.count(), 4);
    EXPECT_EQ(steps.at(0).tagName, "a");
    EXPECT_FALSE(steps.at(0).anyLevel);
    EXPECT_EQ(steps.at(1).tagName, "b");
    EXPECT_EQ(steps.at(1).position, 2);
    // The brackets and the "@" are gone, and the position in the other pair of brackets has its
    // own field.
    EXPECT_EQ(steps.at(1).predicate, "c=d");
    EXPECT_TRUE(steps.at(1).anyLevel);
    EXPECT_EQ(steps.at(2).tagName, "..");
    EXPECT_EQ(steps.at(3).tagName, "@e");
    EXPECT_FALSE(steps.at(3).anyLevel);
    // Four steps have the indexes 0 to 3; reading one past the end raises Error.
    EXPECT_THROW(steps.at(4), Error);
}

TEST(XPathSteps, any_level_flag_passes_over_parent_steps)
{
    const XPathStepList steps = parseXPathSteps("//../p");
    ASSERT_EQ(steps.count(), 2);
    // The "//" stands before "..", but a parent step has no levels to search, so the flag moves on
    // to p.
    EXPECT_FALSE(steps.at(0).anyLevel);
    EXPECT_TRUE(steps.at(1).anyLevel);
}

TEST(XPathLists, queries_append_to_the_lists_they_are_given)
{
    DomTree tree;
    ASSERT_TRUE(parseHtml(tree, Page));
    NodeList nodes;
    std::vector<std::string> values;
    ASSERT_TRUE(findXPath(tree.root(), "//a/@href", nodes, values));
    // Reuses both lists without clearing them, which is what the counts below depend on.
    ASSERT_TRUE(findXPath(tree.root(), "//a/@href", nodes, values));
    // Three a elements from each call; the same nodes are added again and not merged.
    EXPECT_EQ(nodes.count(), 6);
    // The values are read from every node of the list, those of the first call included.
    EXPECT_EQ(values.size(), 2u + 4u);
    // findTagAtPosition answers for the whole list, findNodes for what it added.
    EXPECT_TRUE(findTagAtPosition(tree.root(), "table", 0, true, nodes));
    // Page has no table, so the true result above comes from the six nodes already in the list.
    // This call adds none and is false.
    EXPECT_FALSE(findNodes(tree.root(), "table", 0, "", true, nodes));
}

TEST(XPathFindNodes, without_a_name_the_predicate_compares_whole_values)
{
    DomTree tree;
    // The value 12 contains 1, so c would be selected if this were the containment test that a
    // bare value gets in "//div[@class=box]".
    ASSERT_TRUE(parseHtml(tree, "<a x=1><b x=1></b></a><c x=12><d y=1>"));
    NodeList children, all;
    // Without the any-level flag only direct children are looked at, so b, which lies inside a, is
    // found only by the second call.
    EXPECT_TRUE(findNodes(tree.root(), "", 0, "x=1", false, children));
    EXPECT_EQ(identify(children), std::vector<std::string>({ "a x=1" }));
    EXPECT_TRUE(findNodes(tree.root(), "", 0, "x=1", true, all));
    EXPECT_EQ(identify(all), std::vector<std::string>({ "a x=1", "b x=1" }));
}

TEST(XPathFindTagAtPosition, text_and_comment_tests)
{
    DomTree tree;
    ASSERT_TRUE(parseHtml(tree, "<p>a<!-- x -->b<!-- y --></p>"));
    const DomNode& p = tree.root().children().at(0);
    NodeList texts, comments, second;
    // The test names work in any letter case. Only "a" is a text node here, since "b" belongs to
    // the tag of the comment before it.
    EXPECT_TRUE(findTagAtPosition(p, "Text()", 0, false, texts));
    EXPECT_EQ(identify(texts), std::vector<std::string>({ "\"a\"" }));
    EXPECT_TRUE(findTagAtPosition(p, "COMMENT()", 0, false, comments));
    EXPECT_EQ(identify(comments), std::vector<std::string>({ "<!-- x -->b", "<!-- y -->" }));
    // Position 0 above took both comments; 2 takes the second comment among the children, not the
    // second child.
    EXPECT_TRUE(findTagAtPosition(p, "comment()", 2, false, second));
    EXPECT_EQ(identify(second), std::vector<std::string>({ "<!-- y -->" }));
}

} // namespace
