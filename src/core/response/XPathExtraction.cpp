#include "core/response/XPathExtraction.h"

#include "core/common/Error.h"
#include "core/common/ErrorKinds.h"
#include "core/parser/DomTree.h"
#include "core/parser/HtmlParsing.h"
#include "core/parser/NodeRendering.h"
#include "core/parser/XPathEvaluation.h"
#include "core/parser/XPathSteps.h"

#include <exception>
#include <new>
#include <vector>

namespace pollinet {

std::string extractXPath(const std::string& text, const std::string& expression, XPathOutput mode,
    bool showErrors, const ReportError& reportError)
{
    std::string result;
    try {
        NodeList nodes;
        std::vector<std::string> values; // filled by the query, not used: the output renders nodes
        DomTree tree;
        if (!parseHtml(tree, text))
            return result;
        if (!findXPath(tree.root(), expression, nodes, values))
            return result;
        for (int i = 0; i < nodes.count(); ++i) {
            const DomNode& node = nodes.at(i);
            if (i > 0)
                result += '\r';
            if (mode == XPathOutput::TagAndValue)
                result.append(renderTag(node)).append(" ").append(textValue(node, 0));
            else if (mode == XPathOutput::Tag)
                result += renderTag(node);
            else
                result += textValue(node, 0);
        }
    } catch (const ItemFailure&) {
        throw;
    } catch (const std::bad_alloc&) {
        throw ItemFailure(errorkind::OutOfMemory,
            "There is not enough memory to evaluate the XPath on this page");
    } catch (const std::exception& e) {
        if (showErrors && reportError)
            reportError(e.what());
    }
    return result;
}

void checkXPathSyntax(const std::string& expression)
{
    // The step list is dropped; all that matters is whether parsing raises.
    parseXPathSteps(expression);
}

} // namespace pollinet
