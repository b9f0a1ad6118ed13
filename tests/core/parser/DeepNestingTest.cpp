// 100,000 unclosed elements: building, querying, rendering and destroying the tree must not
// recurse once per level (the call stack would overflow long before the end).
#include "core/parser/DomTree.h"
#include "core/parser/HtmlParsing.h"
#include "core/parser/NodeRendering.h"
#include "core/parser/XPathEvaluation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace pollinet;

namespace {

constexpr int Depth = 100000;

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
    void SetUp() override { ASSERT_TRUE(parseHtml(tree, repeat("<div>", Depth) + "x")); }

    const DomNode& deepest() const
    {
        const DomNode* n = &tree.root();
        while (n->children().count() > 0 && !n->children().at(0).tag().empty())
            n = &n->children().at(0);
        return *n;
    }

    DomTree tree;
};

TEST_F(DeepNesting, every_div_opens_a_level)
{
    EXPECT_EQ(tree.count(), Depth + 1);
    const DomNode& last = deepest();
    EXPECT_EQ(textValue(last, 0), "x");
    int depth = 0;
    for (const DomNode* n = &last; n->parent(); n = n->parent())
        ++depth;
    EXPECT_EQ(depth, Depth);
}

TEST_F(DeepNesting, any_level_queries_walk_every_level)
{
    NodeList nodes;
    std::vector<std::string> values;
    EXPECT_TRUE(findXPath(tree.root(), "//div", nodes, values));
    EXPECT_EQ(nodes.count(), Depth);
    EXPECT_EQ(&nodes.at(Depth - 1), &deepest());

    NodeList texts;
    EXPECT_TRUE(findXPath(tree.root(), "//*/text()", texts, values));
    ASSERT_EQ(texts.count(), 1);
    EXPECT_EQ(values, std::vector<std::string>({ "x" }));

    NodeList parents;
    EXPECT_TRUE(findXPath(tree.root(), "//div[1]/..", parents, values));
    ASSERT_EQ(parents.count(), Depth); // the parent of the top div is the root
    EXPECT_EQ(&parents.at(0), &tree.root());

    NodeList none;
    EXPECT_FALSE(findXPath(tree.root(), "/..", none, values)); // the root's parent is nothing
}

TEST_F(DeepNesting, a_path_as_long_as_the_document_is_walked)
{
    const std::string path = repeat("/div", Depth) + "/text()";
    NodeList nodes;
    std::vector<std::string> values;
    EXPECT_TRUE(findXPath(tree.root(), path, nodes, values));
    EXPECT_EQ(values, std::vector<std::string>({ "x" }));
}

TEST_F(DeepNesting, paths_and_renderings_of_the_deepest_node)
{
    const DomNode& last = deepest();
    EXPECT_EQ(xpath(last, false), "." + repeat("/div", Depth));
    EXPECT_EQ(xpath(last, true), "." + repeat("/div", Depth));
    EXPECT_EQ(renderTag(last), "<div >");
}

TEST(DeepNestingClosed, closing_tags_climb_all_the_way_back)
{
    DomTree tree;
    ASSERT_TRUE(parseHtml(tree, repeat("<b>", Depth) + repeat("</b>", Depth) + "<i>"));
    EXPECT_EQ(tree.count(), 2 * Depth + 1);
    EXPECT_EQ(tree.root().children().count(), 2);
    EXPECT_EQ(tree.root().children().at(1).tag(), "i");
}

// Just deep enough that a walk keeping its duplicates (each element once per element above it)
// passes the node limit: 10 million nodes and a little more.
TEST(DeepNestingLimit, quadratic_walks_fail_at_the_node_limit_and_others_answer)
{
    const int depth = static_cast<int>(std::sqrt(2.0 * XPathNodeLimit)) + 2;
    DomTree tree;
    ASSERT_TRUE(parseHtml(tree, repeat("<span>", depth) + "x"));
    struct Case {
        const char* expression;
        int nodes; // -1: the limit is reached
    } cases[] = {
        { "//*//*", -1 },
        { "//span//span", -1 },
        { "//*//*//b", -1 }, // nothing at the last step: the lists of the steps before count
        { "//*//*/..", -1 },
        { "//span[1]//*", -1 },
        { "//*", depth + 1 }, // the text too
        { "//span/span", depth - 1 },
        { "//span//b", 0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expression);
        NodeList nodes;
        std::vector<std::string> values;
        if (c.nodes >= 0) {
            EXPECT_EQ(findXPath(tree.root(), c.expression, nodes, values), c.nodes > 0);
            EXPECT_EQ(nodes.count(), c.nodes);
            continue;
        }
        try {
            findXPath(tree.root(), c.expression, nodes, values);
            ADD_FAILURE() << "answered " << nodes.count() << " nodes";
        } catch (const ItemFailure& e) {
            EXPECT_EQ(e.kind(), errorkind::XPathNodeLimit);
            EXPECT_NE(e.message().find(" more than "), std::string::npos) << e.message();
            EXPECT_LE(nodes.count(), XPathNodeLimit); // stopped at the limit, not after
        }
    }
}

} // namespace
