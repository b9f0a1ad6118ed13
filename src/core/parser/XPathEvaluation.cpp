// The small XPath dialect: steps split at "/", each a name test with an optional position and one
// attribute predicate, evaluated depth-first from a node with explicit stacks (no recursion, so
// deep documents cannot exhaust the call stack).
#include "core/parser/XPathEvaluation.h"

#include "core/common/Error.h"
#include "core/common/ErrorKinds.h"
#include "core/common/Regex.h"
#include "core/common/Text.h"
#include "core/parser/AttributeForms.h"
#include "core/parser/NodeRendering.h"
#include "core/parser/Utf8Case.h"
#include "core/parser/XPathSteps.h"

#include <algorithm>
#include <array>
#include <memory>
#include <unordered_map>

namespace pollinet {

namespace {

// Case-sensitive, and only three attributes are accepted without a value.
constexpr std::array<std::string_view, 3> ValuelessInPredicates = {
    R"~((autofocus[^\S]*)())~",
    R"~((disabled[^\S]*)())~",
    R"~((selected[^\S]*)())~",
};

// The valued forms come first because the regex takes the first alternative that fits at a place;
// tried earlier, a bare "selected" would match and drop its value.
const Regex& predicatePattern()
{
    static const Regex regex(
        regexAlternatives(ValuedAttributeForms) + "|" + regexAlternatives(ValuelessInPredicates),
        0);
    return regex;
}

// Positions of "*" matches below one parent. The rule: append the child's upper-cased tag and ","
// to a running string L; the position is the number of non-overlapping occurrences of that same
// text in L, counted from the left. Each distinct text keeps where its count stopped, so L is
// scanned about once per distinct tag instead of once per child.
class StarPositions {
public:
    // For children SUB and then B the string is "SUB,B,". The needle "B," occurs at 2 and at 4, so
    // the B child gets position 2, not 1. An empty tag searches for "," alone and so counts the
    // commas of earlier siblings too.
    int position(std::string_view upperTag)
    {
        std::string needle(upperTag);
        needle += ',';
        text_ += needle;
        Scan& scan = scans_[needle];
        std::size_t from = std::max(scan.next, scan.checked);
        for (std::size_t p; (p = text_.find(needle, from)) != std::string::npos;) {
            ++scan.count;
            scan.next = from = p + needle.size();
        }
        // An occurrence starting before this point would have fitted in the text and been found. A
        // later one may still be completed by the next append, so the search must resume here.
        scan.checked = text_.size() - needle.size() + 1;
        return scan.count;
    }

private:
    struct Scan {
        std::size_t next = 0; // where the left-to-right count continues
        std::size_t checked = 0; // no occurrence starts before this, beyond the counted ones
        int count = 0;
    };
    std::string text_;
    std::unordered_map<std::string, Scan> scans_;
};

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

// Uses the same error kind as the visit limit, so only the message tells the two apart.
void XPathNodeBudget::raiseNodeLimit()
{
    throw ItemFailure(errorkind::XPathNodeLimit,
        "The XPath expression selects more than " + std::to_string(XPathNodeLimit)
            + " nodes on this page (a node counts once for each step that selects it)");
}

void XPathNodeBudget::raiseVisitLimit()
{
    throw ItemFailure(errorkind::XPathNodeLimit,
        "The XPath expression looks at more than " + std::to_string(XPathVisitLimit)
            + " nodes on this page (a node counts once for each step that looks at it)");
}

// The searches of the queries, each node they add taken from the budget of the query they serve.
bool findTagAtPosition(const DomNode& parent, std::string_view tagName, int index, bool anyLevel,
    NodeList& nodes, XPathNodeBudget& budget)
{
    const bool star = tagName == "*";
    const std::string upperName = utf8::upper(tagName);
    const bool textTest = upperName == "TEXT()";
    const bool commentTest = upperName == "COMMENT()";
    const bool positional = index != 0;
    // Most tags differ from the name in their first letter: say so without decoding.
    const auto sameName = [&upperName](std::string_view tag) {
        if (!tag.empty() && !upperName.empty()) {
            const auto a = static_cast<unsigned char>(tag[0]);
            const auto b = static_cast<unsigned char>(upperName[0]);
            if (a < 0x80 && b < 0x80 && utf8::asciiUpper(a) != b)
                return false;
        }
        return utf8::equalsUpper(tag, upperName);
    };

    // One frame per parent being searched, each with its own match counter (or "*" positions).
    struct Frame {
        const DomNode* next; // the child to handle next
        int matches = 0;
        std::unique_ptr<StarPositions> star;
    };
    std::vector<Frame> stack;
    stack.push_back({ parent.firstChild(), 0, nullptr });
    while (!stack.empty()) {
        Frame& frame = stack.back();
        const DomNode* child = frame.next;
        if (!child) {
            stack.pop_back();
            continue;
        }
        frame.next = child->nextSibling();
        budget.visit();
        const std::string_view tag = child->tag();
        bool match;
        int position = 0;
        if (star) {
            match = child->type() != NodeType::Closing;
            if (match && positional) {
                if (!frame.star)
                    frame.star = std::make_unique<StarPositions>();
                position = frame.star->position(utf8::upper(tag));
            }
        } else {
            match = (child->type() != NodeType::Closing && sameName(tag))
                || (textTest && tag.empty() && !child->text().empty())
                || (commentTest && utf8::startsWithUpper(tag, "<!--"));
            if (match)
                position = ++frame.matches;
        }
        if (match && (!positional || position == index)) {
            budget.take();
            nodes.add(*child);
        }
        if (anyLevel && child->firstChild())
            stack.push_back({ child->firstChild(), 0, nullptr }); // frame is not used after this
    }
    return nodes.count() > 0;
}

bool findNodes(const DomNode& parent, std::string_view tagName, int index,
    std::string_view predicate, bool anyLevel, NodeList& nodes, XPathNodeBudget& budget)
{
    const int before = nodes.count();
    if (predicate.empty()) {
        findTagAtPosition(parent, tagName, index, anyLevel, nodes, budget);
        return nodes.count() > before;
    }

    RegexMatch m;
    if (!predicatePattern().search(predicate, 0, m))
        throw Error(errorkind::General, "Attribute not found: " + std::string(predicate));
    std::string_view name, value;
    for (std::size_t g = 1; g < m.groupCount; ++g) {
        if (!trimmed(m.group(predicate, g)).empty()) {
            name = m.group(predicate, g);
            value = m.group(predicate, g + 1);
            break;
        }
    }

    if (!tagName.empty()) {
        NodeList found;
        findTagAtPosition(parent, tagName, index, anyLevel, found, budget);
        for (const DomNode* node : found) {
            const std::string_view* stored = node->attributes().find(name);
            if (stored && !value.empty() && !stored->empty()
                && stored->find(value) != std::string_view::npos) {
                budget.take();
                nodes.add(*node);
            }
        }
        return nodes.count() > before;
    }

    // No name test: children (or all descendants, in document order) whose value equals exactly.
    std::vector<const DomNode*> pending { parent.firstChild() };
    while (!pending.empty()) {
        const DomNode* child = pending.back();
        if (!child) {
            pending.pop_back();
            continue;
        }
        pending.back() = child->nextSibling();
        budget.visit();
        const std::string_view* stored = child->attributes().find(name);
        if (stored && *stored == value) {
            budget.take();
            nodes.add(*child);
        }
        if (anyLevel && child->firstChild())
            pending.push_back(child->firstChild());
    }
    return nodes.count() > before;
}

} // namespace

bool findXPath(const DomNode& context, std::string_view expression, NodeList& nodes,
    std::vector<std::string>& values)
{
    XPathStepList steps = parseXPathSteps(expression);
    XPathStep& last = steps.at(steps.count() - 1);
    const bool attributeQuery = last.tagName.starts_with('@');
    std::string attributeName;
    if (attributeQuery) {
        for (char c : last.tagName)
            if (c != '@')
                attributeName += c;
        last.tagName = attributeName;
    }
    const int lastWalk = steps.count() - (attributeQuery ? 2 : 1);

    // The walk: depth-first, everything reached through one candidate before the next candidate.
    struct Visit {
        int step;
        const DomNode* node;
    };
    std::vector<Visit> pending { { 0, &context } };
    NodeList candidates;
    XPathNodeBudget budget;
    while (!pending.empty()) {
        const Visit v = pending.back();
        pending.pop_back();
        const XPathStep& step = steps.at(v.step);
        if (step.tagName == "..") {
            // The root's parent is the tree, not a node: nothing lies above it.
            const DomNode* parent = v.node->parent();
            if (!parent)
                continue;
            budget.take();
            if (v.step == lastWalk)
                nodes.add(*parent);
            else
                pending.push_back({ v.step + 1, parent });
            continue;
        }
        candidates = NodeList();
        findNodes(*v.node, step.tagName, step.position, step.predicate, step.anyLevel, candidates,
            budget);
        if (v.step < lastWalk) {
            for (int i = candidates.count() - 1; i >= 0; --i)
                pending.push_back({ v.step + 1, &candidates.at(i) });
        } else {
            for (const DomNode* c : candidates)
                nodes.add(*c);
        }
    }

    if (attributeQuery) {
        for (const DomNode* node : nodes) {
            const std::string_view value = attributeValue(*node, attributeName);
            if (!value.empty())
                values.emplace_back(value);
        }
        return !values.empty();
    }
    const std::string lastName = utf8::lower(last.tagName);
    if (lastName == "comment()")
        for (const DomNode* node : nodes)
            values.emplace_back(node->tag());
    else if (lastName == "text()")
        for (const DomNode* node : nodes)
            values.emplace_back(node->text());
    return nodes.count() > 0;
}

bool findNodes(const DomNode& parent, std::string_view tagName, int index,
    std::string_view predicate, bool anyLevel, NodeList& nodes)
{
    XPathNodeBudget budget;
    return findNodes(parent, tagName, index, predicate, anyLevel, nodes, budget);
}

bool findTagAtPosition(
    const DomNode& parent, std::string_view tagName, int index, bool anyLevel, NodeList& nodes)
{
    XPathNodeBudget budget;
    return findTagAtPosition(parent, tagName, index, anyLevel, nodes, budget);
}

const DomNode& NodeList::at(int index) const
{
    if (index < 0 || index >= count())
        throw listIndexError(index);
    return *items_[static_cast<std::size_t>(index)];
}

} // namespace pollinet
