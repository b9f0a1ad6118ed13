#pragma once

#include "core/common/Error.h"
#include "core/common/ErrorKinds.h"
#include "core/parser/ParseErrorList.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace pollinet {

// The error of a list read outside 0 .. count - 1.
inline Error listIndexError(int index)
{
    return Error(errorkind::ListIndex, "List index out of bounds (" + std::to_string(index) + ")");
}

class DomTree;
class DomNode;
class HtmlReader;

// A node's type template (typeTemplate): how renderTag renders it and how the parser and the
// queries tell node kinds apart. The texts are "", "<%s>", "<%s/>", "</%s>" and "%s".
enum class NodeType : std::uint8_t { None, Open, SelfClosing, Closing, Plain };
std::string_view typeTemplateText(NodeType type) noexcept;

struct Attribute {
    std::string_view name;
    std::string_view value; // with the quote characters it was written with
};

// An attribute dictionary: names compared exactly, in the order they were added. A view into the
// tree, valid as long as the tree.
class AttributeList {
public:
    AttributeList() = default;
    AttributeList(const Attribute* items, std::size_t count)
        : items_(items)
        , count_(count)
    {
    }

    std::size_t count() const noexcept { return count_; }
    const Attribute* begin() const noexcept { return items_; }
    const Attribute* end() const noexcept { return items_ + count_; }
    // The value stored for name, or nullptr.
    const std::string_view* find(std::string_view name) const noexcept;

private:
    const Attribute* items_ = nullptr;
    std::size_t count_ = 0;
};

// The children of a node in document order: a view of the node's sibling chain (the tree owns the
// nodes). Iterating is linear; at(index) walks from the first child.
class ChildList {
public:
    class Iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = const DomNode*;
        using difference_type = std::ptrdiff_t;
        using pointer = const DomNode* const*;
        using reference = const DomNode* const&;

        Iterator() = default;
        explicit Iterator(const DomNode* node)
            : node_(node)
        {
        }
        reference operator*() const noexcept { return node_; }
        Iterator& operator++() noexcept;
        Iterator operator++(int) noexcept
        {
            Iterator old = *this;
            ++*this;
            return old;
        }
        bool operator==(const Iterator&) const = default;

    private:
        const DomNode* node_ = nullptr;
    };

    explicit ChildList(const DomNode& parent)
        : parent_(&parent)
    {
    }
    int count() const noexcept;
    // Raises Error(errorkind::ListIndex, ...) for an index outside 0 .. count() - 1.
    const DomNode& at(int index) const;
    Iterator begin() const noexcept;
    Iterator end() const noexcept { return Iterator(); }

private:
    const DomNode* parent_;
};

// One node of a document tree. Its kind follows from which strings are empty and from its type;
// the strings are views into text the tree keeps, valid as long as the tree. Read-only: only the
// parser adds nodes.
class DomNode {
public:
    DomNode(const DomNode&) = delete;
    DomNode& operator=(const DomNode&) = delete;

    std::string_view tag() const noexcept { return { tag_, tagSize_ }; }
    std::string_view attributesText() const noexcept
    {
        return { attributesText_, attributesTextSize_ };
    }
    std::string_view text() const noexcept { return { text_, textSize_ }; }
    NodeType type() const noexcept { return type_; }
    std::string_view typeTemplate() const noexcept { return typeTemplateText(type_); }
    // Absent for the root, comments, text nodes and the closing nodes of raw-text elements.
    bool hasAttributes() const noexcept { return hasAttributes_; }
    AttributeList attributes() const noexcept { return { attributes_, attributeCount_ }; }
    ChildList children() const noexcept { return ChildList(*this); }
    // The parent node, or nullptr for the root, whose parent is the tree itself.
    const DomNode* parent() const noexcept { return isRoot_ ? nullptr : parent_.node; }
    // The first child and the next sibling, or nullptr: the links children() walks.
    const DomNode* firstChild() const noexcept { return firstChild_; }
    const DomNode* nextSibling() const noexcept { return nextSibling_; }
    // The tree, found through the root.
    const DomTree& tree() const noexcept;

private:
    friend class DomTree;
    friend class ChildList;
    friend class HtmlReader;

    // The parser's way back up: parent(), for a node it may add children to.
    DomNode* mutableParent() noexcept { return isRoot_ ? nullptr : parent_.node; }

    DomNode(std::string_view tag, std::string_view attributesText, NodeType type,
        std::string_view text) noexcept;
    ~DomNode() = default;

    // Kept small: a large page has hundreds of thousands of nodes.
    const char* tag_;
    const char* attributesText_;
    const char* text_;
    std::uint32_t tagSize_;
    std::uint32_t attributesTextSize_;
    std::uint32_t textSize_;
    std::uint32_t childCount_ = 0;
    union {
        DomNode* node;
        DomTree* tree; // the root's parent
    } parent_ { nullptr };
    DomNode* firstChild_ = nullptr;
    DomNode* lastChild_ = nullptr;
    DomNode* nextSibling_ = nullptr;
    const Attribute* attributes_ = nullptr;
    std::uint32_t attributeCount_ = 0;
    NodeType type_;
    bool hasAttributes_ = false;
    bool isRoot_ = false;
};

inline ChildList::Iterator& ChildList::Iterator::operator++() noexcept
{
    node_ = node_->nextSibling_;
    return *this;
}

inline ChildList::Iterator ChildList::begin() const noexcept
{
    return Iterator(parent_->firstChild_);
}

inline int ChildList::count() const noexcept
{
    return static_cast<int>(parent_->childCount_);
}

// A document tree: the root node ("Root"), the nodes below it and the parser's diagnostic lines.
// Nodes live exactly as long as the tree; destroying it releases every node without recursion.
class DomTree {
public:
    DomTree();
    virtual ~DomTree();
    DomTree(const DomTree&) = delete;
    DomTree& operator=(const DomTree&) = delete;

    // Nodes created for this tree, the root not included.
    std::int32_t count() const noexcept { return count_; }
    const ParseErrorList& parseErrors() const noexcept { return parseErrors_; }
    const DomNode& root() const noexcept { return *root_; }

private:
    friend class HtmlReader; // the parser (HtmlParsing.cpp), the one writer of a tree

    // Texts the nodes point into, and node creation from texts the tree already keeps (a new node
    // is counted and appended to parent's children).
    std::string_view keep(std::string text);
    DomNode& newNode(DomNode& parent, std::string_view tag, std::string_view attributesText,
        NodeType type, std::string_view text);
    // Starts the dictionary of the node created last; then addAttribute for each pair (false when
    // the name is already present: the first value stays).
    void beginAttributes(DomNode& node);
    bool addAttribute(DomNode& node, std::string_view name, std::string_view value);

    static constexpr std::size_t BlockNodeCount = 256;
    static constexpr std::size_t AttributeChunkSize = 4096;

    DomNode* allocateNode();

    std::int32_t count_ = 0;
    ParseErrorList parseErrors_;
    DomNode* root_ = nullptr;
    std::vector<DomNode*> blocks_; // each holds up to BlockNodeCount nodes
    std::size_t lastBlockUsed_ = BlockNodeCount;
    // Dictionaries, one contiguous run per node, in chunks that never move.
    std::vector<std::unique_ptr<Attribute[]>> attributeChunks_;
    std::size_t attributeChunkSize_ = 0;
    std::size_t attributeChunkUsed_ = 0;
    std::unordered_set<std::string_view>
        largeDictionary_; // names of a long dictionary being filled
    std::deque<std::string> texts_;
};

} // namespace pollinet
