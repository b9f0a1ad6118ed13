/*
 * Builds a document tree and owns all the memory behind it. Nodes are constructed in fixed-size
 * blocks, their strings sit in a deque and their attributes in shared chunks, so a node holds only
 * plain pointers and views that last as long as the tree. AddChild finds the tree through the
 * root, stores copies of its texts there and has NewNode link the node in. Attributes are then
 * filled for one node at a time: BeginAttributes first, then AddAttribute for each pair, with no
 * other node's attributes in between.
 */
#include "core/parser/TDomTree.h"

#include "core/parser/DomError.h"

#include <algorithm>
#include <limits>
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

// Scans in insertion order. The pointer lets a caller tell a missing name (nullptr) from one
// stored with an empty value.
const std::string_view* TAttributes::Find(std::string_view name) const noexcept
{
    for (const TAttribute& a : *this)
        if (a.Name == name)
            return &a.Value;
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

TDomTreeNode& TChildList::Get(int index) const
{
    if (index < 0 || index >= Count())
        throw listIndexError(index);
    TDomTreeNode* node = parent_->firstChild_;
    while (index-- > 0)
        node = node->nextSibling_;
    return *node;
}

TDomTreeNode& TNodeList::Get(int index) const
{
    if (index < 0 || index >= Count())
        throw listIndexError(index);
    return *items_[static_cast<std::size_t>(index)];
}

TDomTreeNode::TDomTreeNode(std::string_view tag, std::string_view attributesTxt, NodeType type,
    std::string_view text) noexcept
    : tag_(tag.data())
    , attributesTxt_(attributesTxt.data())
    , text_(text.data())
    , tagSize_(static_cast<std::uint32_t>(tag.size()))
    , attributesTxtSize_(static_cast<std::uint32_t>(attributesTxt.size()))
    , textSize_(static_cast<std::uint32_t>(text.size()))
    , type_(type)
{
}

// Climbs one parent per level, so the cost grows with depth. Only the root's union holds the tree
// pointer, which is why isRoot_ is tested before parent_ is read.
TDomTree& TDomTreeNode::Owner() const noexcept
{
    const TDomTreeNode* node = this;
    while (!node->isRoot_)
        node = node->parent_.node;
    return *node->parent_.tree;
}

TDomTreeNode& TDomTreeNode::AddChild(std::string_view tag, std::string_view attributesTxt,
    const std::vector<std::pair<std::string, std::string>>* attributes, NodeType type,
    std::string_view text)
{
    TDomTree& tree = Owner();
    TDomTreeNode& node = tree.NewNode(*this, tree.Keep(std::string(tag)),
        tree.Keep(std::string(attributesTxt)), type, tree.Keep(std::string(text)));
    // A non-null but empty vector still marks the node as having a dictionary, with no entries.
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
    // The root bypasses NewNode, so it is neither counted nor linked to a parent node. Its tag is
    // a literal and needs no Keep.
    new (root_) TDomTreeNode("Root", {}, NodeType::None, {});
    ++lastBlockUsed_;
    root_->isRoot_ = true;
    root_->parent_.tree = this;
    count_ = 0;
}

TDomTree::~TDomTree()
{
    // Every node sits in a block and refers to others only by plain pointers: nothing recurses.
    for (std::size_t b = 0; b < blocks_.size(); ++b) {
        // Only the last block can be partly filled: with 300 nodes, root included, the first block
        // destroys 256 and the second 44.
        const std::size_t used = (b + 1 == blocks_.size()) ? lastBlockUsed_ : kBlockNodes;
        for (std::size_t i = 0; i < used; ++i)
            blocks_[b][i].~TDomTreeNode();
        ::operator delete(static_cast<void*>(blocks_[b]), std::align_val_t(alignof(TDomTreeNode)));
    }
}

// Returns the next free slot without claiming it; the caller constructs the node and then raises
// lastBlockUsed_, so the destructor never meets an unconstructed slot. Because lastBlockUsed_
// starts at kBlockNodes, the first call allocates a block.
TDomTreeNode* TDomTree::allocateNode()
{
    if (lastBlockUsed_ == kBlockNodes) {
        // Reserving first means push_back cannot throw and leak the raw block.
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
    // Called only for the length check: the node constructor is noexcept and narrows sizes to 32
    // bits silently.
    size32(tag);
    size32(attributesTxt);
    size32(text);
    TDomTreeNode* node = allocateNode();
    new (node) TDomTreeNode(tag, attributesTxt, type, text);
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

void TDomTree::BeginAttributes(TDomTreeNode& node)
{
    node.hasAttributes_ = true;
    node.attributes_ = nullptr;
    node.attributeCount_ = 0;
    // The name set is shared by the whole tree, so names of the previous node must not linger.
    largeDictionary_.clear();
}

bool TDomTree::AddAttribute(TDomTreeNode& node, std::string_view name, std::string_view value)
{
    // Dictionaries are small; a long one gets a hash of its names so that filling stays linear.
    constexpr std::uint32_t kLinearLimit = 32;
    const TAttribute* first = node.attributes_;
    if (node.attributeCount_ < kLinearLimit) {
        for (std::uint32_t i = 0; i < node.attributeCount_; ++i)
            if (first[i].Name == name)
                return false;
    } else {
        // Reached first with 32 entries stored: their names are loaded once, and later calls only
        // insert the new one.
        if (largeDictionary_.empty())
            for (std::uint32_t i = 0; i < node.attributeCount_; ++i)
                largeDictionary_.insert(first[i].Name);
        if (!largeDictionary_.insert(name).second)
            return false;
    }
    // The node's run must stay contiguous: when the chunk is full, the run moves to a new one.
    if (attributeChunkUsed_ == attributeChunkSize_) {
        // A node with 10 attributes at the end of a full chunk gets them copied to slots 0 to 9 of
        // a new 4096-slot chunk, and the next goes to slot 10. Doubling keeps copying linear
        // overall for a run that outgrows a chunk.
        const std::size_t size = std::max<std::size_t>(kAttributeChunk, 2 * node.attributeCount_);
        attributeChunks_.reserve(attributeChunks_.size() + 1);
        attributeChunks_.push_back(std::make_unique<TAttribute[]>(size));
        TAttribute* chunk = attributeChunks_.back().get();
        std::copy(first, first + node.attributeCount_, chunk);
        node.attributes_ = chunk;
        attributeChunkSize_ = size;
        attributeChunkUsed_ = node.attributeCount_;
    }
    TAttribute* chunk = attributeChunks_.back().get();
    if (node.attributeCount_ == 0)
        node.attributes_ = chunk + attributeChunkUsed_;
    chunk[attributeChunkUsed_++] = { name, value };
    ++node.attributeCount_;
    return true;
}

std::string_view TDomTree::Keep(std::string text)
{
    if (text.empty())
        return {};
    // A deque never relocates its elements on emplace_back, so earlier views stay valid even for
    // short strings stored inside the string object.
    return texts_.emplace_back(std::move(text));
}

} // namespace pollinet
