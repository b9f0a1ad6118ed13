/*
 * Writes a parsed tree as indented text, so that a whole parse result can be compared as one
 * string, and counts nodes. Both walks start from a given node, leave that node itself out, and
 * use an explicit stack so that deeply nested markup does not use up the call stack. parseAndDump
 * joins parsing and dumping for callers that have only the markup.
 */
#include "TreeDump.h"

#include "core/parser/HtmlParsing.h"

#include <utility>
#include <vector>

namespace pollinet::test {

namespace {

std::string describe(const DomNode& n)
{
    std::string line;
    switch (n.type()) {
    case NodeType::None:
        // Text goes in unescaped, so a line break inside it also breaks the line of the dump.
        line = "\"" + std::string(n.text()) + "\"";
        break;
    case NodeType::Open:
    case NodeType::Closing:
        line = "<" + std::string(n.tag()) + ">";
        break;
    case NodeType::SelfClosing:
        line = "<" + std::string(n.tag()) + "/>";
        break;
    case NodeType::Plain:
        line = std::string(n.tag());
        break;
    }
    // The raw attribute text and the parsed dictionary are written separately, so a dump shows a
    // difference between them. An element can have the first without the second.
    if (!n.attributesText().empty())
        line += " [" + std::string(n.attributesText()) + "]";
    if (n.attributes().count() > 0) {
        line += " {";
        bool first = true;
        for (const Attribute& a : n.attributes()) {
            line += (first ? "" : "; ") + std::string(a.name) + "=" + std::string(a.value);
            first = false;
        }
        line += "}";
    }
    return line;
}

} // namespace

std::string dumpTree(const DomNode& node)
{
    std::string out;
    std::vector<std::pair<const DomNode*, int>> stack;
    // Reverse order makes the first child come off the stack first, which gives document order.
    // Children of the start node have depth 0 and no indent.
    for (int i = node.children().count() - 1; i >= 0; --i)
        stack.emplace_back(&node.children().at(i), 0);
    while (!stack.empty()) {
        // The pair is copied, not referenced, because pop_back destroys the stack entry while n
        // and depth are still needed.
        const auto [n, depth] = stack.back();
        stack.pop_back();
        out += std::string(2 * depth, ' ') + describe(*n) + "\n";
        for (int i = n->children().count() - 1; i >= 0; --i)
            stack.emplace_back(&n->children().at(i), depth + 1);
    }
    return out;
}

int countNodes(const DomNode& node)
{
    int count = 0;
    std::vector<const DomNode*> stack { &node };
    while (!stack.empty()) {
        const DomNode* n = stack.back();
        stack.pop_back();
        // A child is counted when it is found, not when it is popped, which leaves the start node
        // out: a node without children gives 0.
        for (const DomNode* child : n->children()) {
            ++count;
            stack.push_back(child);
        }
    }
    return count;
}

std::string parseAndDump(const std::string& html)
{
    DomTree tree;
    // The result is not consulted; the dump shows what the tree holds after the call.
    parseHtml(tree, html);
    return dumpTree(tree.root());
}

} // namespace pollinet::test
