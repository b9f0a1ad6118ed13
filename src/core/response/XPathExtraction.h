#pragma once

#include "core/response/ReportError.h"

#include <string>

namespace pollinet {

// How each node an XPath selects is rendered ("Tag + Value", "Tag", "Value").
enum class XPathOutput { TagAndValue, Tag, Value };

// The renderings of the nodes the expression selects in the parsed text, joined by a single CR.
// Each node renders as its tag and value, its tag, or its value (any other mode). An error of the
// page or the expression is caught: it is shown through reportError when showErrors is set, and
// the result is what was built so far (empty). A limit of the evaluation reached, or memory run
// out, raises ItemFailure instead: the item fails rather than passing with an empty result.
std::string extractXPath(const std::string& text, const std::string& expression, XPathOutput mode,
    bool showErrors, const ReportError& reportError);

// Raises the evaluator's error when the expression's steps cannot be read, which makes it fail on
// every page; an expression that passes can still fail on a page (an attribute not found).
void checkXPathSyntax(const std::string& expression);

} // namespace pollinet
