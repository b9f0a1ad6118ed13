#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace pollinet {

// One step of an XPath expression.
struct TPrmRec {
    std::string TagName; // element name, "*", "text()", "comment()", ".." or "@" + attribute name
    std::int32_t ind = 0; // 1-based position among the matches below one parent; 0 selects all
    std::string Attr; // predicate text after "[" and an optional "@", up to "]"; may be empty
    bool AnyLevel = false; // "//" came before it: search all descendants, not only children
};

// The steps of one expression, in order.
class TPrmRecList {
public:
    int Count() const noexcept { return static_cast<int>(items_.size()); }
    // Raises DomError("EListError", ...) for an index outside 0 .. Count - 1.
    TPrmRec& Get(int index);
    const TPrmRec& Get(int index) const;
    void Add(TPrmRec rec) { items_.push_back(std::move(rec)); }

private:
    std::vector<TPrmRec> items_;
};

// The step list of an expression. Raises DomError "XPath is not correct or empty." when it holds
// no "/" or no step, and "XPath is not correct " + "/" + step text for a step that is not one.
TPrmRecList ParseXPathSteps(std::string_view expression);

} // namespace pollinet
