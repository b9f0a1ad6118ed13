// What a node reads as: its tag, its text children, its comments, one attribute, and a path
// expression that leads back to it.
#include "core/parser/TDomTree.h"

#include <algorithm>

namespace pollinet {

namespace {

bool isComment(std::string_view tag)
{
    return tag.starts_with("<!--");
}

// "[n]" for the n-th sibling of the same tag (all comments count as one tag), or nothing when the
// node is alone of its kind. Nothing for the root.
std::string position(const TDomTreeNode& node)
{
    const TDomTreeNode* parent = node.ParentNode();
    if (!parent)
        return {};
    const bool comment = isComment(node.Tag());
    int total = 0, pos = 0;
    for (const TDomTreeNode* sibling : parent->Child()) {
        if (sibling->Tag() == node.Tag() || (comment && isComment(sibling->Tag())))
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

std::string TDomTreeNode::GetTagName() const
{
    std::string x;
    x.reserve(tagSize_ + 1 + attributesTxtSize_ + 3);
    switch (type_) {
    case NodeType::None:
        return {};
    case NodeType::Open:
    case NodeType::Closing: // "</%s>" with its "/" removed
        return x.append("<").append(Tag()).append(" ").append(AttributesTxt()).append(">");
    case NodeType::SelfClosing:
        return x.append("<").append(Tag()).append(" ").append(AttributesTxt()).append("/>");
    case NodeType::Plain:
        return x.append(Tag()).append(" ").append(AttributesTxt());
    }
    return x;
}

std::string_view TDomTreeNode::GetTextValue(int hIndex) const
{
    int k = 0;
    for (const TDomTreeNode* c : Child()) {
        if (!c->Tag().empty() || c->type_ != NodeType::None || c->Text().empty())
            continue;
        ++k;
        if (k == hIndex || (hIndex == 0 && k == 1))
            return c->Text();
    }
    return {};
}

std::string_view TDomTreeNode::GetComment(int hIndex) const
{
    int k = 0;
    for (const TDomTreeNode* c : Child()) {
        if (!isComment(c->Tag()) || c->type_ != NodeType::Plain || !c->Text().empty())
            continue;
        ++k;
        if (k == hIndex || (hIndex == 0 && k == 1))
            return c->Tag();
    }
    return {};
}

std::string_view TDomTreeNode::GetAttrValue(std::string_view hAttrName) const
{
    const std::string_view* value = Attributes().Find(hAttrName);
    return value ? *value : std::string_view();
}

std::string TDomTreeNode::GetXPath(bool hRelative) const
{
    const std::string_view tag = Tag();
    if (tag.starts_with("<?") || tag.starts_with("<!DOCTYPE"))
        return {};
    std::string step = isComment(tag) ? "comment()" : !tag.empty() ? std::string(tag) : "text()";

    // The ancestors' steps, nearest first, up to the root or (relative) an ancestor with an id.
    std::vector<std::string> steps;
    std::string head = ".";
    for (const TDomTreeNode* n = this; n->ParentNode(); n = n->ParentNode()) {
        const TDomTreeNode& parent = *n->ParentNode();
        if (hRelative) {
            const std::string_view id = parent.GetAttrValue("id");
            if (!id.empty()) {
                head = "//*[@id=" + std::string(id) + "]/";
                break;
            }
        }
        steps.push_back(std::string(parent.Tag()) + position(parent) + "/");
    }
    std::string result = head;
    std::for_each(steps.rbegin(), steps.rend(), [&](const std::string& s) { result += s; });
    result += step;
    result += position(*this);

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
