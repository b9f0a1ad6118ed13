#pragma once

#include "core/parser/DomTree.h"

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

// The result of a query: references to nodes of a tree, in the order found. Owns nothing.
class NodeList {
public:
    int count() const noexcept { return static_cast<int>(items_.size()); }
    const DomNode& at(int index) const;
    void add(const DomNode& node) { items_.push_back(&node); }
    auto begin() const noexcept { return items_.begin(); }
    auto end() const noexcept { return items_.end(); }

private:
    std::vector<const DomNode*> items_;
};

// Each query appends to the lists it is given and never clears them, and raises ItemFailure once
// it would put more than XPathNodeLimit nodes in its lists or look at more than XPathVisitLimit.

// The nodes expression selects from context, and the values of a last step "@name", "text()" or
// "comment()"; true when nodes (for "@name", values) holds any afterwards. Raises Error for an
// expression parseXPathSteps refuses or a predicate of no attribute form.
bool findXPath(const DomNode& context, std::string_view expression, NodeList& nodes,
    std::vector<std::string>& values);
// One step: the children of parent (every descendant when anyLevel) that pass the name test at
// index (1-based among the matches below one parent, 0 for all) and the predicate; true when it
// added any.
bool findNodes(const DomNode& parent, std::string_view tagName, int index,
    std::string_view predicate, bool anyLevel, NodeList& nodes);
// The name test of one step without its predicate; true when nodes holds any node afterwards.
bool findTagAtPosition(
    const DomNode& parent, std::string_view tagName, int index, bool anyLevel, NodeList& nodes);

} // namespace pollinet
