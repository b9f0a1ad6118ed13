#include "core/parser/TDomTree.h"

#include <gtest/gtest.h>

#include <string>

using namespace pollinet;

namespace {

// The n-th node below the root in document order (0 is the first child of the root).
const TDomTreeNode& nth(const TDomTree& tree, int n)
{
    std::vector<const TDomTreeNode*> stack { &tree.RootNode() };
    int seen = -1;
    while (!stack.empty()) {
        const TDomTreeNode* node = stack.back();
        stack.pop_back();
        if (seen++ == n)
            return *node;
        for (int i = node->Child().Count() - 1; i >= 0; --i)
            stack.push_back(&node->Child().Get(i));
    }
    throw std::out_of_range("no such node");
}

TEST(GetTagName, renders_by_the_type_template)
{
    TDomTree tree;
    ASSERT_TRUE(tree.RootNode().RunParse("<p>x</p><a href=\"/1\" id=b><img src=x /><!-- c -->t"
                                         "<!DOCTYPE html><br/>"));
    const struct {
        int node;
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
        EXPECT_EQ(nth(tree, c.node).GetTagName(), c.rendering);
    }
    EXPECT_EQ(tree.RootNode().GetTagName(), "");
}

TEST(GetTagName, characters_of_the_tag_are_copied_as_they_are)
{
    TDomTree tree;
    ASSERT_TRUE(tree.RootNode().RunParse("<!-- 100%s %d -->"));
    EXPECT_EQ(nth(tree, 0).GetTagName(), "<!-- 100%s %d --> ");
}

TEST(GetTextValue, direct_text_children_by_position)
{
    TDomTree tree;
    ASSERT_TRUE(tree.RootNode().RunParse("<p>Hello <b>world</b> again</p><div><i>x</i></div>"));
    const TDomTreeNode& p = nth(tree, 0);
    EXPECT_EQ(p.GetTextValue(0), "Hello");
    EXPECT_EQ(p.GetTextValue(1), "Hello");
    EXPECT_EQ(p.GetTextValue(2), "again");
    EXPECT_EQ(p.GetTextValue(3), "");
    EXPECT_EQ(p.GetTextValue(-1), "");
    const TDomTreeNode& div = tree.RootNode().Child().Get(1);
    EXPECT_EQ(div.GetTextValue(0), ""); // text inside child elements does not count
}

TEST(GetComment, comment_children_by_position)
{
    TDomTree tree;
    ASSERT_TRUE(tree.RootNode().RunParse("<div><!-- a -->x<p><!-- b --></div>"));
    const TDomTreeNode& div = nth(tree, 0);
    EXPECT_EQ(div.GetComment(0), "<!-- a -->x");
    EXPECT_EQ(div.GetComment(1), "<!-- a -->x");
    EXPECT_EQ(div.GetComment(2), ""); // the second comment is below p
    EXPECT_EQ(div.Child().Get(1).GetComment(0), "<!-- b -->");
}

TEST(GetAttrValue, exact_names_and_quotes_kept)
{
    TDomTree tree;
    ASSERT_TRUE(tree.RootNode().RunParse("<a Href=\"/x\" class='y' w=1>t</a>"));
    const TDomTreeNode& a = nth(tree, 0);
    EXPECT_EQ(a.GetAttrValue("Href"), "\"/x\"");
    EXPECT_EQ(a.GetAttrValue("href"), "");
    EXPECT_EQ(a.GetAttrValue("class"), "'y'");
    EXPECT_EQ(a.GetAttrValue("w"), "1");
    EXPECT_EQ(nth(tree, 1).GetAttrValue("w"), ""); // a text node has no dictionary
}

TEST(GetXPath, absolute_paths_from_the_root)
{
    TDomTree tree;
    ASSERT_TRUE(tree.RootNode().RunParse("<html><body><p>a</p><p>b</p></body></html>"));
    const TDomTreeNode& body = nth(tree, 1);
    const TDomTreeNode& p1 = body.Child().Get(0);
    const TDomTreeNode& p2 = body.Child().Get(1);
    EXPECT_EQ(p2.GetXPath(false), "./html/body/p[2]");
    EXPECT_EQ(p1.GetXPath(false), "./html/body/p[1]");
    EXPECT_EQ(body.GetXPath(false), "./html/body");
    EXPECT_EQ(p2.Child().Get(0).GetXPath(false), "./html/body/p[2]/text()");
    // A closing node counts with closing nodes of its name, not with the elements.
    EXPECT_EQ(p2.Child().Get(1).GetXPath(false), "./html/body/p[2]//p");
    // The root's own step has no "/" to cut at.
    EXPECT_EQ(tree.RootNode().GetXPath(false), "..Root");
}

TEST(GetXPath, relative_paths_start_at_the_nearest_ancestor_with_an_id)
{
    TDomTree tree;
    ASSERT_TRUE(tree.RootNode().RunParse(
        "<div id=\"main\"><ul><li>a</li><li>b</li></ul></div><p id=x><i>t</i></p>"));
    const TDomTreeNode& ul = nth(tree, 1);
    const TDomTreeNode& text = ul.Child().Get(1).Child().Get(0);
    ASSERT_EQ(text.Text(), "b");
    EXPECT_EQ(text.GetXPath(true), "//*[@id=\"main\"]/ul/li[2]/text()");
    EXPECT_EQ(text.GetXPath(false), "./div/ul/li[2]/text()");
    // The node's own id is not used; a bare id value is put in as it is.
    const TDomTreeNode& p = tree.RootNode().Child().Get(1);
    EXPECT_EQ(p.GetXPath(true), "./p");
    EXPECT_EQ(p.Child().Get(0).GetXPath(true), "//*[@id=x]/i");
}

TEST(GetXPath, comments_doctypes_and_processing_instructions)
{
    TDomTree tree;
    ASSERT_TRUE(tree.RootNode().RunParse("<!DOCTYPE html><?xml x?><!doctype html>"
                                         "<p><!-- only --></p><div><!-- a --><!-- b --></div>"));
    EXPECT_EQ(nth(tree, 0).GetXPath(false), "");
    EXPECT_EQ(nth(tree, 1).GetXPath(false), "");
    EXPECT_EQ(nth(tree, 2).GetXPath(false), "./<!doctype html>");
    EXPECT_EQ(nth(tree, 4).GetXPath(false), "./p/comment()");
    const TDomTreeNode& div = tree.RootNode().Child().Get(4);
    EXPECT_EQ(div.Child().Get(0).GetXPath(false), "./div/comment()[1]");
    EXPECT_EQ(div.Child().Get(1).GetXPath(false), "./div/comment()[2]");
}

TEST(GetXPath, tags_compare_exactly_for_positions)
{
    TDomTree tree;
    ASSERT_TRUE(tree.RootNode().RunParse("<P>a</P><p>b</p>"));
    EXPECT_EQ(tree.RootNode().Child().Get(0).GetXPath(false), "./P");
    EXPECT_EQ(tree.RootNode().Child().Get(1).GetXPath(false), "./p");
}

} // namespace
