#include "core/response/XPathExtraction.h"

#include "core/parser/TDomTree.h"

#include <exception>
#include <vector>

namespace pollinet {

std::string ExtractXPath(const std::string& text, const std::string& expression, int mode,
    bool showErrors, const ShowErrorBox& showErrorBox)
{
    std::string result;
    try {
        TNodeList nodes;
        std::vector<std::string> values; // filled by the query, not used: the output renders nodes
        TDomTree tree;
        if (!tree.RootNode().RunParse(text))
            return result;
        if (!tree.RootNode().FindXPath(expression, nodes, values))
            return result;
        for (int i = 0; i < nodes.Count(); ++i) {
            const TDomTreeNode& node = nodes.Get(i);
            if (i > 0)
                result += '\r';
            if (mode == 0)
                result.append(node.GetTagName()).append(" ").append(node.GetTextValue(0));
            else if (mode == 1)
                result += node.GetTagName();
            else
                result += node.GetTextValue(0);
        }
    } catch (const std::exception& e) {
        if (showErrors && showErrorBox)
            showErrorBox(e.what());
    }
    return result;
}

} // namespace pollinet
