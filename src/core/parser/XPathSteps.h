#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace pollinet {

// Bounds of one query. The walk keeps its duplicates (//div//p gives a nested p once for each div
// above it), so on deeply nested pages a short expression asks for a node list quadratic in the
// page (//*//* over 40,000 nested elements: 800 million nodes), and one more step looks at a
// number of nodes cubic in it. Ordinary pages stay far below both.
// The most nodes one query may put in its node lists, the lists of every step counted.
inline constexpr std::int64_t XPathNodeLimit = 10'000'000;
// The most nodes the steps of one query may look at, a node counting once for each look.
inline constexpr std::int64_t XPathVisitLimit = 250'000'000;

// What one query has put in its node lists and looked at so far. Both raise ItemFailure with the
// kind errorkind::XPathNodeLimit as soon as a limit is passed, before a list grows any further.
class XPathNodeBudget {
public:
    void take()
    {
        if (++taken_ > XPathNodeLimit)
            raiseNodeLimit();
    }
    void visit()
    {
        if (++visited_ > XPathVisitLimit)
            raiseVisitLimit();
    }

private:
    [[noreturn]] static void raiseNodeLimit();
    [[noreturn]] static void raiseVisitLimit();
    std::int64_t taken_ = 0;
    std::int64_t visited_ = 0;
};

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
