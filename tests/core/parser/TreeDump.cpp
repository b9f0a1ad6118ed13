#include "TreeDump.h"

#include <utility>
#include <vector>

namespace pollinet::test {

namespace {

std::string describe(const TDomTreeNode& n)
{
    std::string line;
    switch (n.Type()) {
    case NodeType::None:
        line = "\"" + std::string(n.Text()) + "\"";
        break;
    case NodeType::Open:
    case NodeType::Closing:
        line = "<" + std::string(n.Tag()) + ">";
        break;
    case NodeType::SelfClosing:
        line = "<" + std::string(n.Tag()) + "/>";
        break;
    case NodeType::Plain:
        line = std::string(n.Tag());
        break;
    }
    if (!n.AttributesTxt().empty())
        line += " [" + std::string(n.AttributesTxt()) + "]";
    if (n.Attributes().Count() > 0) {
        line += " {";
        bool first = true;
        for (const TAttribute& a : n.Attributes()) {
            line += (first ? "" : "; ") + std::string(a.Name) + "=" + std::string(a.Value);
            first = false;
        }
        line += "}";
    }
    return line;
}

} // namespace

std::string dumpTree(const TDomTreeNode& node)
{
    std::string out;
    std::vector<std::pair<const TDomTreeNode*, int>> stack;
    for (int i = node.Child().Count() - 1; i >= 0; --i)
        stack.emplace_back(&node.Child().Get(i), 0);
    while (!stack.empty()) {
        const auto [n, depth] = stack.back();
        stack.pop_back();
        out += std::string(2 * depth, ' ') + describe(*n) + "\n";
        for (int i = n->Child().Count() - 1; i >= 0; --i)
            stack.emplace_back(&n->Child().Get(i), depth + 1);
    }
    return out;
}

int countNodes(const TDomTreeNode& node)
{
    int count = 0;
    std::vector<const TDomTreeNode*> stack { &node };
    while (!stack.empty()) {
        const TDomTreeNode* n = stack.back();
        stack.pop_back();
        for (const TDomTreeNode* child : n->Child()) {
            ++count;
            stack.push_back(child);
        }
    }
    return count;
}

std::string parseAndDump(const std::string& html)
{
    TDomTree tree;
    tree.RootNode().RunParse(html);
    return dumpTree(tree.RootNode());
}

} // namespace pollinet::test
