#include "HeapUse.h"
#include "TreeDump.h"

#include "core/common/Error.h"
#include "core/parser/DomTree.h"
#include "core/parser/HtmlParsing.h"
#include "core/parser/NodeRendering.h"
#include "core/parser/XPathEvaluation.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using namespace pollinet;

namespace {

TEST(DomTree, fresh_tree_has_only_the_root)
{
    DomTree tree;
    EXPECT_EQ(tree.count(), 0);
    EXPECT_EQ(tree.root().tag(), "Root");
    EXPECT_EQ(tree.root().typeTemplate(), "");
    EXPECT_FALSE(tree.root().hasAttributes());
    EXPECT_EQ(tree.root().children().count(), 0);
    EXPECT_EQ(tree.root().parent(), nullptr); // its parent is the tree, not a node
    EXPECT_EQ(&tree.root().tree(), &tree);
    EXPECT_TRUE(tree.parseErrors().empty());
}

TEST(DomTree, every_created_node_is_counted_and_appended)
{
    // The parser is the one writer of a tree: an element with a repeated name, a text below it.
    DomTree tree;
    ASSERT_TRUE(parseHtml(tree, "<div a=1 a=2>x"));
    const DomNode& div = tree.root().children().at(0);
    const DomNode& text = div.children().at(0);
    EXPECT_EQ(tree.count(), 2);
    EXPECT_EQ(div.parent(), &tree.root());
    EXPECT_EQ(text.parent(), &div);
    EXPECT_EQ(&text.tree(), &tree);
    EXPECT_EQ(attributeValue(div, "a"), "1"); // the first value of a repeated name stays
    EXPECT_EQ(div.attributes().count(), 1u);
    EXPECT_FALSE(text.hasAttributes());
    EXPECT_EQ(test::dumpTree(tree.root()), "<div> [a=1 a=2] {a=1}\n  \"x\"\n");
}

TEST(DomTree, list_indexes_outside_the_list_raise)
{
    DomTree tree;
    ASSERT_TRUE(parseHtml(tree, "<p>a</p>"));
    const ChildList& children = tree.root().children();
    EXPECT_EQ(children.at(0).tag(), "p");
    EXPECT_THROW(children.at(1), Error);
    EXPECT_THROW(children.at(-1), Error);
    NodeList nodes;
    EXPECT_THROW(nodes.at(0), Error);
    nodes.add(tree.root());
    EXPECT_EQ(&nodes.at(0), &tree.root());
    try {
        children.at(5);
        ADD_FAILURE() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(e.kind(), "EListError");
        EXPECT_STREQ(e.what(), "List index out of bounds (5)");
    }
}

TEST(DomTree, count_matches_the_reachable_nodes_of_a_large_document)
{
    std::string html = "<!DOCTYPE html><html><body>";
    for (int i = 0; i < 5000; ++i)
        html += "<div class=\"c" + std::to_string(i) + "\" id=i" + std::to_string(i)
            + "><p>t<br>u</p><!-- n --><img src=x></div>";
    html += "</body></html>";
    DomTree tree;
    ASSERT_TRUE(parseHtml(tree, std::move(html)));
    EXPECT_EQ(tree.count(), 3 + 5000 * 9 + 2);
    EXPECT_EQ(tree.count(), test::countNodes(tree.root()));
    EXPECT_TRUE(tree.parseErrors().empty());
    // Every node's parent is the node whose list holds it; walking up ends at the root.
    std::vector<const DomNode*> stack { &tree.root() };
    while (!stack.empty()) {
        const DomNode* n = stack.back();
        stack.pop_back();
        for (const DomNode* c : n->children()) {
            ASSERT_EQ(c->parent(), n);
            stack.push_back(c);
        }
    }
    // Destroying the tree releases every node and dictionary once: the AddressSanitizer build
    // reports a leak or a double release here.
}

TEST(DomTree, long_attribute_lists_keep_the_first_of_each_name)
{
    std::string attributes;
    for (int i = 0; i < 300; ++i)
        attributes += " a" + std::to_string(i % 100) + "=" + std::to_string(i);
    DomTree tree;
    ASSERT_TRUE(parseHtml(tree, "<p" + attributes + ">"));
    const DomNode& p = tree.root().children().at(0);
    EXPECT_EQ(p.attributes().count(), 100u);
    EXPECT_EQ(attributeValue(p, "a7"), "7");
    EXPECT_EQ(attributeValue(p, "a99"), "99");
    EXPECT_EQ(tree.parseErrors().size(), 200u); // one line per repeated name
}

// Each repeated name adds a line quoting the tag's whole attribute text: held as copies, the
// lines of one 80 KB tag of 20,000 attributes took 1.6 GB.
TEST(DomTree, a_tag_of_thousands_of_repeated_attributes_takes_memory_linear_in_the_page)
{
    std::string attributes = "a=1";
    for (int i = 1; i < 5000; ++i)
        attributes += " a=1";
    const std::string page = "<p " + attributes + ">x</p>";
    const std::size_t before = test::heapBytesInUse();
    test::resetHeapPeak();
    {
        DomTree tree;
        ASSERT_TRUE(parseHtml(tree, page));
        NodeList nodes;
        std::vector<std::string> values;
        ASSERT_TRUE(findXPath(tree.root(), "//p", nodes, values));
        EXPECT_EQ(renderTag(nodes.at(0)), "<p " + attributes + ">");
        EXPECT_LT(test::heapPeakBytes() - before, 32 * page.size());

        const ParseErrorList& lines = tree.parseErrors();
        ASSERT_EQ(lines.size(), 4999u);
        EXPECT_EQ(lines.at(4998),
            "Warning: not add Attributtes EListError : Duplicates not allowedSourse string: "
                + attributes + ";\r\n attributtes: a");
        EXPECT_THROW((void)lines.at(4999), Error);
    }
}

} // namespace
