/*
 * Builds trees by hand with AddChild and from markup with RunParse, then checks the bookkeeping
 * around the nodes. That covers the node count, parent and owner links, attribute dictionaries,
 * list bounds and the parse error list. The helpers from TreeDump.h give a second view of the same
 * tree, so the stored count can be compared with the nodes that a walk reaches.
 */
#include "TreeDump.h"

#include "core/parser/DomError.h"
#include "core/parser/TDomTree.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using namespace pollinet;

namespace {

TEST(TDomTree, fresh_tree_has_only_the_root)
{
    TDomTree tree;
    EXPECT_EQ(tree.Count(), 0);
    EXPECT_EQ(tree.RootNode().Tag(), "Root");
    EXPECT_EQ(tree.RootNode().TypeTag(), "");
    EXPECT_FALSE(tree.RootNode().HasAttributes());
    EXPECT_EQ(tree.RootNode().Child().Count(), 0);
    EXPECT_EQ(tree.RootNode().ParentNode(), nullptr); // its parent is the tree, not a node
    EXPECT_EQ(&tree.RootNode().Owner(), &tree);
    EXPECT_TRUE(tree.ParseErr().empty());
}

TEST(TDomTree, every_created_node_is_counted_and_appended)
{
    TDomTree tree;
    const std::vector<std::pair<std::string, std::string>> attributes { { "a", "1" },
        { "a", "2" } };
    // The attribute text and the name and value pairs are passed separately. The text is kept as
    // given, while the dictionary drops the second a, which is why the dump shows both forms.
    TDomTreeNode& div = tree.RootNode().AddChild("div", "a=1 a=2", &attributes, NodeType::Open, "");
    TDomTreeNode& text = div.AddChild("", "", nullptr, NodeType::None, "x");
    EXPECT_EQ(tree.Count(), 2);
    EXPECT_EQ(div.ParentNode(), &tree.RootNode());
    EXPECT_EQ(text.ParentNode(), &div);
    EXPECT_EQ(&text.Owner(), &tree);
    EXPECT_EQ(div.GetAttrValue("a"), "1"); // the first value of a repeated name stays
    EXPECT_EQ(div.Attributes().Count(), 1u);
    EXPECT_FALSE(text.HasAttributes());
    EXPECT_EQ(test::dumpTree(tree.RootNode()), "<div> [a=1 a=2] {a=1}\n  \"x\"\n");
}

TEST(TDomTree, list_indexes_outside_the_list_raise)
{
    TDomTree tree;
    ASSERT_TRUE(tree.RootNode().RunParse("<p>a</p>"));
    const TChildList& children = tree.RootNode().Child();
    EXPECT_EQ(children.Get(0).Tag(), "p");
    EXPECT_THROW(children.Get(1), DomError);
    EXPECT_THROW(children.Get(-1), DomError);
    TNodeList nodes;
    EXPECT_THROW(nodes.Get(0), DomError);
    nodes.Add(tree.RootNode());
    // Comparing addresses shows that the list refers to the node itself and not to a copy.
    EXPECT_EQ(&nodes.Get(0), &tree.RootNode());
    // EXPECT_THROW checks only the type, so the kind and the message with the index are read here.
    try {
        children.Get(5);
        ADD_FAILURE() << "no error";
    } catch (const DomError& e) {
        EXPECT_EQ(e.kind(), "EListError");
        EXPECT_STREQ(e.what(), "List index out of bounds (5)");
    }
}

TEST(TDomTree, count_matches_the_reachable_nodes_of_a_large_document)
{
    std::string html = "<!DOCTYPE html><html><body>";
    for (int i = 0; i < 5000; ++i)
        html += "<div class=\"c" + std::to_string(i) + "\" id=i" + std::to_string(i)
            + "><p>t<br>u</p><!-- n --><img src=x></div>";
    html += "</body></html>";
    TDomTree tree;
    ASSERT_TRUE(tree.RootNode().RunParse(std::move(html)));
    // The 3 are the doctype, html and body. Each round adds nine nodes: div, p, t, br, u, the
    // closing p, the comment, img and the closing div. The last 2 are the closing body and html,
    // 45005 in all; the root is not counted.
    EXPECT_EQ(tree.Count(), 3 + 5000 * 9 + 2);
    EXPECT_EQ(tree.Count(), test::countNodes(tree.RootNode()));
    EXPECT_TRUE(tree.ParseErr().empty());
    // Every node's parent is the node whose list holds it; walking up ends at the root.
    std::vector<const TDomTreeNode*> stack { &tree.RootNode() };
    while (!stack.empty()) {
        const TDomTreeNode* n = stack.back();
        stack.pop_back();
        for (const TDomTreeNode* c : n->Child()) {
            ASSERT_EQ(c->ParentNode(), n);
            stack.push_back(c);
        }
    }
    // Destroying the tree releases every node and dictionary once: the AddressSanitizer build
    // reports a leak or a double release here.
}

TEST(TDomTree, long_attribute_lists_keep_the_first_of_each_name)
{
    std::string attributes;
    // The names repeat after 100, so a7 is given 7, 107 and 207, and the first one must stay. Of
    // 300 attributes 100 are kept, which leaves 200 error lines.
    for (int i = 0; i < 300; ++i)
        attributes += " a" + std::to_string(i % 100) + "=" + std::to_string(i);
    TDomTree tree;
    ASSERT_TRUE(tree.RootNode().RunParse("<p" + attributes + ">"));
    const TDomTreeNode& p = tree.RootNode().Child().Get(0);
    EXPECT_EQ(p.Attributes().Count(), 100u);
    EXPECT_EQ(p.GetAttrValue("a7"), "7");
    EXPECT_EQ(p.GetAttrValue("a99"), "99");
    EXPECT_EQ(tree.ParseErr().size(), 200u); // one line per repeated name
}

} // namespace
