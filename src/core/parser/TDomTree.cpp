#include "core/parser/TDomTree.h"

#include "core/parser/DomError.h"

#include <algorithm>
#include <new>

namespace pollinet {

std::string_view typeTagText(NodeType type) noexcept
{
    switch (type) {
    case NodeType::Open:
        return "<%s>";
    case NodeType::SelfClosing:
        return "<%s/>";
    case NodeType::Closing:
        return "</%s>";
    case NodeType::Plain:
        return "%s";
    case NodeType::None:
        break;
    }
    return "";
}

const std::string_view* TAttributes::Find(std::string_view name) const noexcept
{
    for (const TAttribute& a : *this)
        if (a.Name == name)
            return &a.Value;
    return nullptr;
}

namespace {

[[noreturn]] void indexError(int index)
{
    throw DomError("EListError", "List index out of bounds (" + std::to_string(index) + ")");
}

} // namespace

TDomTreeNode& TChildList::Get(int index) const
{
    if (index < 0 || index >= Count())
        indexError(index);
    return *items_[static_cast<std::size_t>(index)];
}

TDomTreeNode& TNodeList::Get(int index) const
{
    if (index < 0 || index >= Count())
        indexError(index);
    return *items_[static_cast<std::size_t>(index)];
}

TAttributes TDomTreeNode::Attributes() const noexcept
{
    if (!hasAttributes_ || attrCount_ == 0)
        return {};
    return { owner_->attributes_.data() + attrBegin_, attrCount_ };
}

TDomTreeNode& TDomTreeNode::AddChild(std::string_view tag, std::string_view attributesTxt,
    const std::vector<std::pair<std::string, std::string>>* attributes, NodeType type,
    std::string_view text)
{
    TDomTree& tree = *owner_;
    TDomTreeNode& node = tree.NewNode(*this, tree.Keep(std::string(tag)),
        tree.Keep(std::string(attributesTxt)), type, tree.Keep(std::string(text)));
    if (attributes) {
        tree.BeginAttributes(node);
        for (const auto& [name, value] : *attributes)
            tree.AddAttribute(node, tree.Keep(name), tree.Keep(value));
    }
    return node;
}

TDomTree::TDomTree()
{
    root_ = allocateNode();
    new (root_) TDomTreeNode(*this, nullptr, "Root", {}, NodeType::None, {});
    ++lastBlockUsed_;
    count_ = 0;
}

TDomTree::~TDomTree()
{
    // Every node sits in a block; children lists only refer to them, so nothing recurses.
    for (std::size_t b = 0; b < blocks_.size(); ++b) {
        const std::size_t used = (b + 1 == blocks_.size()) ? lastBlockUsed_ : kBlockNodes;
        for (std::size_t i = 0; i < used; ++i)
            blocks_[b][i].~TDomTreeNode();
        ::operator delete(static_cast<void*>(blocks_[b]), std::align_val_t(alignof(TDomTreeNode)));
    }
}

TDomTreeNode* TDomTree::allocateNode()
{
    if (lastBlockUsed_ == kBlockNodes) {
        blocks_.reserve(blocks_.size() + 1);
        void* raw = ::operator new(
            sizeof(TDomTreeNode) * kBlockNodes, std::align_val_t(alignof(TDomTreeNode)));
        blocks_.push_back(static_cast<TDomTreeNode*>(raw));
        lastBlockUsed_ = 0;
    }
    return blocks_.back() + lastBlockUsed_;
}

TDomTreeNode& TDomTree::NewNode(TDomTreeNode& parent, std::string_view tag,
    std::string_view attributesTxt, NodeType type, std::string_view text)
{
    // Room first, so that a node is never created without its place in the list.
    std::vector<TDomTreeNode*>& siblings = parent.child_.items_;
    if (siblings.size() == siblings.capacity())
        siblings.reserve(std::max<std::size_t>(4, 2 * siblings.capacity()));
    TDomTreeNode* node = allocateNode();
    new (node) TDomTreeNode(*parent.owner_, &parent, tag, attributesTxt, type, text);
    ++lastBlockUsed_;
    ++count_;
    siblings.push_back(node);
    return *node;
}

void TDomTree::BeginAttributes(TDomTreeNode& node)
{
    node.hasAttributes_ = true;
    node.attrBegin_ = static_cast<std::uint32_t>(attributes_.size());
    node.attrCount_ = 0;
    largeDictionary_.clear();
}

bool TDomTree::AddAttribute(TDomTreeNode& node, std::string_view name, std::string_view value)
{
    // Dictionaries are small; a long one gets a hash of its names so that filling stays linear.
    constexpr std::uint32_t kLinearLimit = 32;
    const TAttribute* first = attributes_.data() + node.attrBegin_;
    if (node.attrCount_ < kLinearLimit) {
        for (std::uint32_t i = 0; i < node.attrCount_; ++i)
            if (first[i].Name == name)
                return false;
    } else {
        if (largeDictionary_.empty())
            for (std::uint32_t i = 0; i < node.attrCount_; ++i)
                largeDictionary_.insert(first[i].Name);
        if (!largeDictionary_.insert(name).second)
            return false;
    }
    attributes_.push_back({ name, value });
    ++node.attrCount_;
    return true;
}

std::string_view TDomTree::Keep(std::string text)
{
    if (text.empty())
        return {};
    return texts_.emplace_back(std::move(text));
}

} // namespace pollinet
