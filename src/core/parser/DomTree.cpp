/*
 * Creates, links and frees the nodes of a document tree. Nodes are built in place in raw blocks,
 * attributes go into chunks and texts into a deque, so the pointers and string views between them
 * hold until the tree is destroyed. newNode appends a node to its parent; beginAttributes then
 * opens that node's dictionary and addAttribute fills it pair by pair. The dictionary being filled
 * sits at the end of the last chunk, so one node's attributes must be complete before the next
 * node's begin.
 */
#include "core/parser/DomTree.h"

#include "core/common/Error.h"

#include <algorithm>
#include <limits>
#include <new>
#include <utility>

namespace pollinet {

std::string_view typeTemplateText(NodeType type) noexcept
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

const std::string_view* AttributeList::find(std::string_view name) const noexcept
{
    for (const Attribute& a : *this)
        if (a.name == name)
            return &a.value;
    return nullptr;
}

namespace {

std::uint32_t size32(std::string_view text)
{
    if (text.size() > std::numeric_limits<std::uint32_t>::max())
        throw std::length_error("text too long for a node");
    return static_cast<std::uint32_t>(text.size());
}

} // namespace

const DomNode& ChildList::at(int index) const
{
    if (index < 0 || index >= count())
        throw listIndexError(index);
    // The range check above guarantees that the chain is long enough: index 2 takes two steps from
    // the first child.
    const DomNode* node = parent_->firstChild_;
    while (index-- > 0)
        node = node->nextSibling_;
    return *node;
}

DomNode::DomNode(std::string_view tag, std::string_view attributesText, NodeType type,
    std::string_view text) noexcept
    : tag_(tag.data())
    , attributesText_(attributesText.data())
    , text_(text.data())
    , tagSize_(static_cast<std::uint32_t>(tag.size()))
    , attributesTextSize_(static_cast<std::uint32_t>(attributesText.size()))
    , textSize_(static_cast<std::uint32_t>(text.size()))
    , type_(type)
{
}

const DomTree& DomNode::tree() const noexcept
{
    // parent_ is a union, and isRoot_ tells which member holds: the climb reads node until it
    // reaches the root, whose parent_ is the tree.
    const DomNode* node = this;
    while (!node->isRoot_)
        node = node->parent_.node;
    return *node->parent_.tree;
}

DomTree::DomTree()
{
    root_ = allocateNode();
    new (root_) DomNode("Root", {}, NodeType::None, {});
    ++lastBlockUsed_;
    root_->isRoot_ = true;
    root_->parent_.tree = this;
    count_ = 0;
}

DomTree::~DomTree()
{
    // Every node sits in a block and refers to others only by plain pointers: nothing recurses.
    for (std::size_t b = 0; b < blocks_.size(); ++b) {
        // Only the last block can be partly filled; its slots from lastBlockUsed_ on are raw
        // memory and must not be destroyed.
        const std::size_t used = (b + 1 == blocks_.size()) ? lastBlockUsed_ : BlockNodeCount;
        for (std::size_t i = 0; i < used; ++i)
            blocks_[b][i].~DomNode();
        ::operator delete(static_cast<void*>(blocks_[b]), std::align_val_t(alignof(DomNode)));
    }
}

DomNode* DomTree::allocateNode()
{
    // lastBlockUsed_ starts at BlockNodeCount, so the very first call, with no block yet, also
    // comes through here.
    if (lastBlockUsed_ == BlockNodeCount) {
        // Room for the pointer is made first, so push_back cannot throw and leak the new block.
        blocks_.reserve(blocks_.size() + 1);
        void* raw
            = ::operator new(sizeof(DomNode) * BlockNodeCount, std::align_val_t(alignof(DomNode)));
        blocks_.push_back(static_cast<DomNode*>(raw));
        lastBlockUsed_ = 0;
    }
    // The slot is not yet claimed: the caller raises lastBlockUsed_ once the node is constructed.
    return blocks_.back() + lastBlockUsed_;
}

DomNode& DomTree::newNode(DomNode& parent, std::string_view tag, std::string_view attributesText,
    NodeType type, std::string_view text)
{
    // The node stores 32-bit sizes, and its constructor narrows them unchecked. Checking before
    // the allocation leaves the tree unchanged when a text is too long.
    size32(tag);
    size32(attributesText);
    size32(text);
    DomNode* node = allocateNode();
    new (node) DomNode(tag, attributesText, type, text);
    ++lastBlockUsed_;
    ++count_;
    node->parent_.node = &parent;
    if (parent.lastChild_)
        parent.lastChild_->nextSibling_ = node;
    else
        parent.firstChild_ = node;
    parent.lastChild_ = node;
    ++parent.childCount_;
    return *node;
}

void DomTree::beginAttributes(DomNode& node)
{
    node.hasAttributes_ = true;
    node.attributes_ = nullptr;
    node.attributeCount_ = 0;
    largeDictionary_.clear();
}

bool DomTree::addAttribute(DomNode& node, std::string_view name, std::string_view value)
{
    // Dictionaries are small; a long one gets a hash of its names so that filling stays linear.
    constexpr std::uint32_t LinearLimit = 32;
    const Attribute* first = node.attributes_;
    if (node.attributeCount_ < LinearLimit) {
        for (std::uint32_t i = 0; i < node.attributeCount_; ++i)
            if (first[i].name == name)
                return false;
    } else {
        // The 33rd name finds the set empty and first loads the 32 names already stored; later
        // names cost one insertion each.
        if (largeDictionary_.empty())
            for (std::uint32_t i = 0; i < node.attributeCount_; ++i)
                largeDictionary_.insert(first[i].name);
        if (!largeDictionary_.insert(name).second)
            return false;
    }
    // The node's run must stay contiguous: when the chunk is full, the run moves to a new one.
    if (attributeChunkUsed_ == attributeChunkSize_) {
        // With 10 attributes so far the new chunk has 4096 entries, with 5000 it has 10000;
        // doubling keeps the copying linear. The old chunk stays, since earlier nodes still point
        // into it.
        const std::size_t size
            = std::max<std::size_t>(AttributeChunkSize, 2 * node.attributeCount_);
        attributeChunks_.reserve(attributeChunks_.size() + 1);
        attributeChunks_.push_back(std::make_unique<Attribute[]>(size));
        Attribute* chunk = attributeChunks_.back().get();
        std::copy(first, first + node.attributeCount_, chunk);
        node.attributes_ = chunk;
        attributeChunkSize_ = size;
        attributeChunkUsed_ = node.attributeCount_;
    }
    Attribute* chunk = attributeChunks_.back().get();
    if (node.attributeCount_ == 0)
        node.attributes_ = chunk + attributeChunkUsed_;
    chunk[attributeChunkUsed_++] = { name, value };
    ++node.attributeCount_;
    return true;
}

std::string_view DomTree::keep(std::string text)
{
    if (text.empty())
        return {};
    // Appending to a deque does not move its strings, so views of earlier texts stay valid, even
    // of short ones stored inside the string object.
    return texts_.emplace_back(std::move(text));
}

} // namespace pollinet
