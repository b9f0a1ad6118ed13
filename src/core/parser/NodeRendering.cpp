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
    return "[" + std::to_string(pos) + "]";
}

} // namespace

std::string TDomTreeNode::GetTagName() const
{
    std::string x;
    x.reserve(tag_.size() + 1 + attributesTxt_.size() + 3);
    switch (type_) {
    case NodeType::None:
        return {};
    case NodeType::Open:
    case NodeType::Closing: // "</%s>" with its "/" removed
        return x.append("<").append(tag_).append(" ").append(attributesTxt_).append(">");
    case NodeType::SelfClosing:
        return x.append("<").append(tag_).append(" ").append(attributesTxt_).append("/>");
    case NodeType::Plain:
        return x.append(tag_).append(" ").append(attributesTxt_);
    }
    return x;
}

std::string_view TDomTreeNode::GetTextValue(int hIndex) const
{
    int k = 0;
    for (const TDomTreeNode* c : child_) {
        if (!c->tag_.empty() || c->type_ != NodeType::None || c->text_.empty())
            continue;
        ++k;
        if (k == hIndex || (hIndex == 0 && k == 1))
            return c->text_;
    }
    return {};
}

std::string_view TDomTreeNode::GetComment(int hIndex) const
{
    int k = 0;
    for (const TDomTreeNode* c : child_) {
        if (!isComment(c->tag_) || c->type_ != NodeType::Plain || !c->text_.empty())
            continue;
        ++k;
        if (k == hIndex || (hIndex == 0 && k == 1))
            return c->tag_;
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
    if (tag_.starts_with("<?") || tag_.starts_with("<!DOCTYPE"))
        return {};
    std::string step = isComment(tag_) ? "comment()" : !tag_.empty() ? std::string(tag_) : "text()";

    // The ancestors' steps, nearest first, up to the root or (relative) an ancestor with an id.
    std::vector<std::string> steps;
    std::string head = ".";
    for (const TDomTreeNode* n = this; n->parent_; n = n->parent_) {
        const TDomTreeNode& parent = *n->parent_;
        if (hRelative) {
            const std::string_view id = parent.GetAttrValue("id");
            if (!id.empty()) {
                head = "//*[@id=" + std::string(id) + "]/";
                break;
            }
        }
        steps.push_back(std::string(parent.tag_) + position(parent) + "/");
    }
    std::string result = head;
    std::for_each(steps.rbegin(), steps.rend(), [&](const std::string& s) { result += s; });
    result += step;
    result += position(*this);

    // An absolute path starts with the root's own step (".Root/..."): keep "." and what follows
    // the first "/".
    if (result.starts_with('.')) {
        const std::size_t slash = result.find('/');
        result = "." + (slash == std::string::npos ? result : result.substr(slash));
    }
    return result;
}

} // namespace pollinet
