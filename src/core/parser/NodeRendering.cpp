// What a node reads as: its tag, its text children, its comments, one attribute, and a path
// expression that leads back to it.
#include "core/parser/NodeRendering.h"

#include <algorithm>

namespace pollinet {

namespace {

bool isComment(std::string_view tag)
{
    return tag.starts_with("<!--");
}

// "[n]" for the n-th sibling of the same tag (all comments count as one tag), or nothing when the
// node is alone of its kind. Nothing for the root.
std::string position(const DomNode& node)
{
    const DomNode* parent = node.parent();
    if (!parent)
        return {};
    const bool comment = isComment(node.tag());
    int total = 0, pos = 0;
    for (const DomNode* sibling : parent->children()) {
        if (sibling->tag() == node.tag() || (comment && isComment(sibling->tag())))
            ++total;
        if (sibling == &node)
            pos = total;
    }
    if (total == 1 && pos == 1)
        return {};
    std::string text = "[";
    text += std::to_string(pos);
    text += ']';
    return text;
}

} // namespace

std::string renderTag(const DomNode& node)
{
    const std::string_view tag = node.tag();
    const std::string_view attributesText = node.attributesText();
    std::string x;
    x.reserve(tag.size() + 1 + attributesText.size() + 3);
    switch (node.type()) {
    case NodeType::None:
        return {};
    case NodeType::Open:
    case NodeType::Closing: // "</%s>" with its "/" removed
        return x.append("<").append(tag).append(" ").append(attributesText).append(">");
    case NodeType::SelfClosing:
        return x.append("<").append(tag).append(" ").append(attributesText).append("/>");
    case NodeType::Plain:
        return x.append(tag).append(" ").append(attributesText);
    }
    return x;
}

std::string_view textValue(const DomNode& node, int index)
{
    int k = 0;
    for (const DomNode* c : node.children()) {
        if (!c->tag().empty() || c->type() != NodeType::None || c->text().empty())
            continue;
        ++k;
        if (k == index || (index == 0 && k == 1))
            return c->text();
    }
    return {};
}

std::string_view comment(const DomNode& node, int index)
{
    int k = 0;
    for (const DomNode* c : node.children()) {
        if (!isComment(c->tag()) || c->type() != NodeType::Plain || !c->text().empty())
            continue;
        ++k;
        if (k == index || (index == 0 && k == 1))
            return c->tag();
    }
    return {};
}

std::string_view attributeValue(const DomNode& node, std::string_view attributeName)
{
    const std::string_view* value = node.attributes().find(attributeName);
    return value ? *value : std::string_view();
}

std::string xpath(const DomNode& node, bool relative)
{
    const std::string_view ownTag = node.tag();
    if (ownTag.starts_with("<?") || ownTag.starts_with("<!DOCTYPE"))
        return {};
    std::string step = isComment(ownTag) ? "comment()"
        : !ownTag.empty()                ? std::string(ownTag)
                                         : "text()";

    // The ancestors' steps, nearest first, up to the root or (relative) an ancestor with an id.
    std::vector<std::string> steps;
    std::string head = ".";
    for (const DomNode* n = &node; n->parent(); n = n->parent()) {
        const DomNode& ancestor = *n->parent();
        if (relative) {
            const std::string_view id = attributeValue(ancestor, "id");
            if (!id.empty()) {
                head = "//*[@id=" + std::string(id) + "]/";
                break;
            }
        }
        steps.push_back(std::string(ancestor.tag()) + position(ancestor) + "/");
    }
    std::string result = head;
    std::for_each(steps.rbegin(), steps.rend(), [&](const std::string& s) { result += s; });
    result += step;
    result += position(node);

    // An absolute path starts with the root's own step (".Root/..."): keep "." and what follows
    // the first "/".
    if (result.starts_with('.')) {
        const std::size_t slash = result.find('/');
        std::string shortened(1, '.');
        shortened.append(result, slash == std::string::npos ? 0 : slash);
        result = std::move(shortened);
    }
    return result;
}

} // namespace pollinet
