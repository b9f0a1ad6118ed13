// 100,000 unclosed elements: building, querying, rendering and destroying the tree must not
// recurse once per level (the call stack would overflow long before the end).
#include "core/parser/TDomTree.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace pollinet;

namespace {

constexpr int kDepth = 100000;

std::string repeat(const std::string& s, int n)
{
    std::string out;
    out.reserve(s.size() * n);
    for (int i = 0; i < n; ++i)
        out += s;
    return out;
}

class DeepNesting : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(tree.RootNode().RunParse(repeat("<div>", kDepth) + "x")); }

    const TDomTreeNode& deepest() const
    {
        const TDomTreeNode* n = &tree.RootNode();
        while (n->Child().Count() > 0 && !n->Child().Get(0).Tag().empty())
            n = &n->Child().Get(0);
        return *n;
    }

    TDomTree tree;
};

TEST_F(DeepNesting, every_div_opens_a_level)
{
    EXPECT_EQ(tree.Count(), kDepth + 1);
    const TDomTreeNode& last = deepest();
    EXPECT_EQ(last.GetTextValue(0), "x");
    int depth = 0;
    for (const TDomTreeNode* n = &last; n->ParentNode(); n = n->ParentNode())
        ++depth;
    EXPECT_EQ(depth, kDepth);
}

TEST_F(DeepNesting, any_level_queries_walk_every_level)
{
    TNodeList nodes;
    std::vector<std::string> values;
    EXPECT_TRUE(tree.RootNode().FindXPath("//div", nodes, values));
    EXPECT_EQ(nodes.Count(), kDepth);
    EXPECT_EQ(&nodes.Get(kDepth - 1), &deepest());

    TNodeList texts;
    EXPECT_TRUE(tree.RootNode().FindXPath("//*/text()", texts, values));
    ASSERT_EQ(texts.Count(), 1);
    EXPECT_EQ(values, std::vector<std::string>({ "x" }));

    TNodeList parents;
    EXPECT_TRUE(tree.RootNode().FindXPath("//div[1]/..", parents, values));
    ASSERT_EQ(parents.Count(), kDepth); // the parent of the top div is the root
    EXPECT_EQ(&parents.Get(0), &tree.RootNode());

    TNodeList none;
    EXPECT_FALSE(tree.RootNode().FindXPath("/..", none, values)); // the root's parent is nothing
}

TEST_F(DeepNesting, a_path_as_long_as_the_document_is_walked)
{
    const std::string path = repeat("/div", kDepth) + "/text()";
    TNodeList nodes;
    std::vector<std::string> values;
    EXPECT_TRUE(tree.RootNode().FindXPath(path, nodes, values));
    EXPECT_EQ(values, std::vector<std::string>({ "x" }));
}

TEST_F(DeepNesting, paths_and_renderings_of_the_deepest_node)
{
    const TDomTreeNode& last = deepest();
    EXPECT_EQ(last.GetXPath(false), "." + repeat("/div", kDepth));
    EXPECT_EQ(last.GetXPath(true), "." + repeat("/div", kDepth));
    EXPECT_EQ(last.GetTagName(), "<div >");
}

TEST(DeepNestingClosed, closing_tags_climb_all_the_way_back)
{
    TDomTree tree;
    ASSERT_TRUE(tree.RootNode().RunParse(repeat("<b>", kDepth) + repeat("</b>", kDepth) + "<i>"));
    EXPECT_EQ(tree.Count(), 2 * kDepth + 1);
    EXPECT_EQ(tree.RootNode().Child().Count(), 2);
    EXPECT_EQ(tree.RootNode().Child().Get(1).Tag(), "i");
}

} // namespace
