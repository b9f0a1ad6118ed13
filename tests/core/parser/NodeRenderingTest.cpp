/*
 * Checks the text produced from parsed nodes: rendered tags, direct text and comments by position,
 * attribute values and node paths. A test parses a small piece of markup into a local DomTree,
 * picks nodes with nth or through children(), and compares the exact string. The picked references
 * point into that tree, so the tree has to outlive them. Node numbers and child positions depend
 * on closing tags being nodes of their own, placed as the last child of the element they close.
 */
#include "core/parser/NodeRendering.h"

#include "core/parser/DomTree.h"
#include "core/parser/HtmlParsing.h"

#include <gtest/gtest.h>

#include <string>

using namespace pollinet;

namespace {

// The n-th node below the root in document order (0 is the first child of the root).
const DomNode& nth(const DomTree& tree, int n)
{
    // An explicit stack gives a preorder walk. The root goes in first and takes the count -1,
    // which is why its first child is number 0.
    std::vector<const DomNode*> stack { &tree.root() };
    int seen = -1;
    while (!stack.empty()) {
        const DomNode* node = stack.back();
        stack.pop_back();
        // The comparison uses the count before the increment. For n = 1 in "<p>x</p>", the root
        // compares -1, p compares 0 and the text compares 1 and is returned.
        if (seen++ == n)
            return *node;
        // Children are pushed last to first so that the first one is popped next; pushing them
        // forwards would number siblings backwards.
        for (int i = node->children().count() - 1; i >= 0; --i)
            stack.push_back(&node->children().at(i));
    }
    throw std::out_of_range("no such node");
}

TEST(renderTag, renders_by_the_type_template)
{
    DomTree tree;
    ASSERT_TRUE(parseHtml(tree,
        "<p>x</p><a href=\"/1\" id=b><img src=x /><!-- c -->t"
        "<!DOCTYPE html><br/>"));
    const struct {
        // The number passed to nth. The closing tag of the first p takes number 2, while the "t"
        // after the comment takes none because it belongs to the comment's tag, so the doctype is
        // 6 and not 7.
        int node;
        // The space after the name stays even without attributes, as in "<p >", and comments and
        // declarations end in one extra space.
        const char* rendering;
    } cases[] = {
        { 0, "<p >" },
        { 1, "" }, // text node
        { 2, "</p >" },
        { 3, "<a href=\"/1\" id=b>" },
        { 4, "<img src=x />" },
        { 5, "<!-- c -->t " },
        { 6, "<!DOCTYPE html> " },
        { 7, "<br />" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.node);
        EXPECT_EQ(renderTag(nth(tree, c.node)), c.rendering);
    }
    EXPECT_EQ(renderTag(tree.root()), "");
}

TEST(renderTag, characters_of_the_tag_are_copied_as_they_are)
{
    DomTree tree;
    ASSERT_TRUE(parseHtml(tree, "<!-- 100%s %d -->"));
    // Percent signs in a tag must come through as data; if the tag served as a format string, "%s"
    // and "%d" would be replaced.
    EXPECT_EQ(renderTag(nth(tree, 0)), "<!-- 100%s %d --> ");
}

TEST(textValue, direct_text_children_by_position)
{
    DomTree tree;
    ASSERT_TRUE(parseHtml(tree, "<p>Hello <b>world</b> again</p><div><i>x</i></div>"));
    const DomNode& p = nth(tree, 0);
    EXPECT_EQ(textValue(p, 0), "Hello");
    // Positions start at 1, and 0 gives the first text as well. The b element between the two
    // texts is not counted, so " again" is number 2, and its outer space is gone from the result.
    EXPECT_EQ(textValue(p, 1), "Hello");
    EXPECT_EQ(textValue(p, 2), "again");
    EXPECT_EQ(textValue(p, 3), "");
    EXPECT_EQ(textValue(p, -1), "");
    const DomNode& div = tree.root().children().at(1);
    EXPECT_EQ(textValue(div, 0), ""); // text inside child elements does not count
}

TEST(comment, comment_children_by_position)
{
    DomTree tree;
    ASSERT_TRUE(parseHtml(tree, "<div><!-- a -->x<p><!-- b --></div>"));
    const DomNode& div = nth(tree, 0);
    EXPECT_EQ(comment(div, 0), "<!-- a -->x");
    EXPECT_EQ(comment(div, 1), "<!-- a -->x");
    EXPECT_EQ(comment(div, 2), ""); // the second comment is below p
    // The "x" is part of the first comment's tag, so p is child 1 of div and not child 2.
    EXPECT_EQ(comment(div.children().at(1), 0), "<!-- b -->");
}

TEST(attributeValue, exact_names_and_quotes_kept)
{
    DomTree tree;
    ASSERT_TRUE(parseHtml(tree, "<a Href=\"/x\" class='y' w=1>t</a>"));
    const DomNode& a = nth(tree, 0);
    EXPECT_EQ(attributeValue(a, "Href"), "\"/x\"");
    EXPECT_EQ(attributeValue(a, "href"), "");
    EXPECT_EQ(attributeValue(a, "class"), "'y'");
    EXPECT_EQ(attributeValue(a, "w"), "1");
    EXPECT_EQ(attributeValue(nth(tree, 1), "w"), ""); // a text node has no dictionary
}

TEST(xpath, absolute_paths_from_the_root)
{
    DomTree tree;
    ASSERT_TRUE(parseHtml(tree, "<html><body><p>a</p><p>b</p></body></html>"));
    const DomNode& body = nth(tree, 1);
    const DomNode& p1 = body.children().at(0);
    const DomNode& p2 = body.children().at(1);
    // A position is written only where siblings share the tag: the two p elements get one, html
    // and body do not.
    EXPECT_EQ(xpath(p2, false), "./html/body/p[2]");
    EXPECT_EQ(xpath(p1, false), "./html/body/p[1]");
    EXPECT_EQ(xpath(body, false), "./html/body");
    EXPECT_EQ(xpath(p2.children().at(0), false), "./html/body/p[2]/text()");
    // A closing node counts with closing nodes of its name, not with the elements.
    EXPECT_EQ(xpath(p2.children().at(1), false), "./html/body/p[2]//p");
    // The root's own step has no "/" to cut at.
    EXPECT_EQ(xpath(tree.root(), false), "..Root");
}

TEST(xpath, relative_paths_start_at_the_nearest_ancestor_with_an_id)
{
    DomTree tree;
    ASSERT_TRUE(parseHtml(
        tree, "<div id=\"main\"><ul><li>a</li><li>b</li></ul></div><p id=x><i>t</i></p>"));
    const DomNode& ul = nth(tree, 1);
    const DomNode& text = ul.children().at(1).children().at(0);
    ASSERT_EQ(text.text(), "b");
    // The walk up from the text passes li and ul, which have no id, and stops at div, whose id
    // value goes in with its quotes.
    EXPECT_EQ(xpath(text, true), "//*[@id=\"main\"]/ul/li[2]/text()");
    EXPECT_EQ(xpath(text, false), "./div/ul/li[2]/text()");
    // The node's own id is not used; a bare id value is put in as it is.
    const DomNode& p = tree.root().children().at(1);
    EXPECT_EQ(xpath(p, true), "./p");
    EXPECT_EQ(xpath(p.children().at(0), true), "//*[@id=x]/i");
}

TEST(xpath, comments_doctypes_and_processing_instructions)
{
    DomTree tree;
    ASSERT_TRUE(parseHtml(tree,
        "<!DOCTYPE html><?xml x?><!doctype html>"
        "<p><!-- only --></p><div><!-- a --><!-- b --></div>"));
    // The uppercase doctype and the processing instruction give an empty path, while the lowercase
    // doctype below is treated as an ordinary step.
    EXPECT_EQ(xpath(nth(tree, 0), false), "");
    EXPECT_EQ(xpath(nth(tree, 1), false), "");
    EXPECT_EQ(xpath(nth(tree, 2), false), "./<!doctype html>");
    EXPECT_EQ(xpath(nth(tree, 4), false), "./p/comment()");
    // Three declarations and p come before it, which makes div child 4 of the root; the closing p
    // lies inside p and does not count here.
    const DomNode& div = tree.root().children().at(4);
    EXPECT_EQ(xpath(div.children().at(0), false), "./div/comment()[1]");
    EXPECT_EQ(xpath(div.children().at(1), false), "./div/comment()[2]");
}

TEST(xpath, tags_compare_exactly_for_positions)
{
    DomTree tree;
    ASSERT_TRUE(parseHtml(tree, "<P>a</P><p>b</p>"));
    // "P" and "p" are different tags here, so neither has a sibling of its own tag and no position
    // is written.
    EXPECT_EQ(xpath(tree.root().children().at(0), false), "./P");
    EXPECT_EQ(xpath(tree.root().children().at(1), false), "./p");
}

} // namespace
