#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace pollinet {

// One step of an XPath expression.
struct XPathStep {
    std::string tagName; // element name, "*", "text()", "comment()", ".." or "@" + attribute name
    std::int32_t position = 0; // 1-based position among the matches below one parent; 0 selects all
    std::string predicate; // predicate text after "[" and an optional "@", up to "]"; may be empty
    bool anyLevel = false; // "//" came before it: search all descendants, not only children
};

// The steps of one expression, in order.
class XPathStepList {
public:
    int count() const noexcept { return static_cast<int>(items_.size()); }
    // Raises Error(errorkind::ListIndex, ...) for an index outside 0 .. count() - 1.
    XPathStep& at(int index);
    const XPathStep& at(int index) const;
    void add(XPathStep step) { items_.push_back(std::move(step)); }

private:
    std::vector<XPathStep> items_;
};

// The step list of an expression. Raises Error "XPath is not correct or empty." when it holds
// no "/" or no step, and "XPath is not correct " + "/" + step text for a step that is not one.
XPathStepList parseXPathSteps(std::string_view expression);

} // namespace pollinet
