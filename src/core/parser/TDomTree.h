#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

namespace pollinet {

class TDomTree;
class TDomTreeNode;

// A node's type template (TypeTag): how GetTagName renders it and how the parser and the queries
// tell node kinds apart. The texts are "", "<%s>", "<%s/>", "</%s>" and "%s".
enum class NodeType : std::uint8_t { None, Open, SelfClosing, Closing, Plain };
std::string_view typeTagText(NodeType type) noexcept;

struct TAttribute {
    std::string_view Name;
    std::string_view Value; // with the quote characters it was written with
};

// An attribute dictionary: names compared exactly, in the order they were added. A view into the
// tree, valid as long as the tree.
class TAttributes {
public:
    TAttributes() = default;
    TAttributes(const TAttribute* items, std::size_t count)
        : items_(items)
        , count_(count)
    {
    }

    std::size_t Count() const noexcept { return count_; }
    const TAttribute* begin() const noexcept { return items_; }
    const TAttribute* end() const noexcept { return items_ + count_; }
    // The value stored for name, or nullptr.
    const std::string_view* Find(std::string_view name) const noexcept;

private:
    const TAttribute* items_ = nullptr;
    std::size_t count_ = 0;
};

// The children of a node in document order: a view of the node's sibling chain (the tree owns the
// nodes). Iterating is linear; Get(index) walks from the first child.
class TChildList {
public:
    class iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = TDomTreeNode*;
        using difference_type = std::ptrdiff_t;
        using pointer = TDomTreeNode* const*;
        using reference = TDomTreeNode* const&;

        iterator() = default;
        explicit iterator(TDomTreeNode* node)
            : node_(node)
        {
        }
        reference operator*() const noexcept { return node_; }
        iterator& operator++() noexcept;
        iterator operator++(int) noexcept
        {
            iterator old = *this;
            ++*this;
            return old;
        }
        bool operator==(const iterator&) const = default;

    private:
        TDomTreeNode* node_ = nullptr;
    };

    explicit TChildList(const TDomTreeNode& parent)
        : parent_(&parent)
    {
    }
    int Count() const noexcept;
    // Raises DomError("EListError", ...) for an index outside 0 .. Count - 1.
    TDomTreeNode& Get(int index) const;
    iterator begin() const noexcept;
    iterator end() const noexcept { return iterator(); }

private:
    const TDomTreeNode* parent_;
};

// The result of a query: references to nodes of a tree, in the order found. Owns nothing.
class TNodeList {
public:
    int Count() const noexcept { return static_cast<int>(items_.size()); }
    TDomTreeNode& Get(int index) const;
    void Add(TDomTreeNode& node) { items_.push_back(&node); }
    auto begin() const noexcept { return items_.begin(); }
    auto end() const noexcept { return items_.end(); }

private:
    std::vector<TDomTreeNode*> items_;
};

// One node of a document tree. Its kind follows from which strings are empty and from its type;
// the strings are views into text the tree keeps, valid as long as the tree.
class TDomTreeNode {
public:
    TDomTreeNode(const TDomTreeNode&) = delete;
    TDomTreeNode& operator=(const TDomTreeNode&) = delete;

    std::string_view Tag() const noexcept { return { tag_, tagSize_ }; }
    std::string_view AttributesTxt() const noexcept
    {
        return { attributesTxt_, attributesTxtSize_ };
    }
    std::string_view Text() const noexcept { return { text_, textSize_ }; }
    NodeType Type() const noexcept { return type_; }
    std::string_view TypeTag() const noexcept { return typeTagText(type_); }
    // Absent for the root, comments, text nodes and the closing nodes of raw-text elements.
    bool HasAttributes() const noexcept { return hasAttributes_; }
    TAttributes Attributes() const noexcept { return { attributes_, attributeCount_ }; }
    TChildList Child() const noexcept { return TChildList(*this); }
    // The parent node, or nullptr for the root, whose parent is the tree itself.
    TDomTreeNode* ParentNode() const noexcept { return isRoot_ ? nullptr : parent_.node; }
    // The tree, found through the root.
    TDomTree& Owner() const noexcept;

    // Creates a node below this one with copies of the given texts, counts it in the owner and
    // appends it to Child. attributes == nullptr gives a node without a dictionary; a repeated
    // name keeps its first value.
    TDomTreeNode& AddChild(std::string_view tag, std::string_view attributesTxt,
        const std::vector<std::pair<std::string, std::string>>* attributes, NodeType type,
        std::string_view text);

    // Parsing (HtmlParsing.cpp). Appends the nodes read from htmlTxt below this node; true when the
    // owner's Count is above 0 afterwards. Raises DomError "Input text not contain HTML tags" when
    // the text holds no tag. Ill-formed UTF-8 is read as if each bad sequence were U+FFFD.
    // The tree keeps the text (pass it with std::move to spare a copy).
    bool RunParse(std::string htmlTxt);

    // Queries (XPathEvaluation.cpp). Each appends to the lists it is given and never clears them.
    bool FindXPath(
        std::string_view hXPathTxt, TNodeList& dListNode, std::vector<std::string>& dListValue);
    bool FindNode(std::string_view hNameTag, int hIndex, std::string_view hAttrTxt, bool hAnyLevel,
        TNodeList& dListNode);
    bool FindTagOfIndex(
        std::string_view hNameTag, int hIndex, bool hAnyLevel, TNodeList& dListNode);

    // Rendering (NodeRendering.cpp). Index parameters are 1-based; 0 means the first.
    std::string GetTagName() const;
    std::string_view GetTextValue(int hIndex) const;
    std::string_view GetComment(int hIndex) const;
    std::string_view GetAttrValue(std::string_view hAttrName) const;
    std::string GetXPath(bool hRelative) const;

private:
    friend class TDomTree;
    friend class TChildList;

    TDomTreeNode(std::string_view tag, std::string_view attributesTxt, NodeType type,
        std::string_view text) noexcept;
    ~TDomTreeNode() = default;

    // Kept small: a large page has hundreds of thousands of nodes.
    const char* tag_;
    const char* attributesTxt_;
    const char* text_;
    std::uint32_t tagSize_;
    std::uint32_t attributesTxtSize_;
    std::uint32_t textSize_;
    std::uint32_t childCount_ = 0;
    union {
        TDomTreeNode* node;
        TDomTree* tree; // the root's parent
    } parent_ { nullptr };
    TDomTreeNode* firstChild_ = nullptr;
    TDomTreeNode* lastChild_ = nullptr;
    TDomTreeNode* nextSibling_ = nullptr;
    const TAttribute* attributes_ = nullptr;
    std::uint32_t attributeCount_ = 0;
    NodeType type_;
    bool hasAttributes_ = false;
    bool isRoot_ = false;
};

inline TChildList::iterator& TChildList::iterator::operator++() noexcept
{
    node_ = node_->nextSibling_;
    return *this;
}

inline TChildList::iterator TChildList::begin() const noexcept
{
    return iterator(parent_->firstChild_);
}

inline int TChildList::Count() const noexcept
{
    return static_cast<int>(parent_->childCount_);
}

// A document tree: the root node ("Root"), the nodes below it and the parser's diagnostic lines.
// Nodes live exactly as long as the tree; destroying it releases every node without recursion.
class TDomTree {
public:
    TDomTree();
    virtual ~TDomTree();
    TDomTree(const TDomTree&) = delete;
    TDomTree& operator=(const TDomTree&) = delete;

    // Nodes created for this tree, the root not included.
    std::int32_t Count() const noexcept { return count_; }
    const std::vector<std::string>& ParseErr() const noexcept { return parseErr_; }
    TDomTreeNode& RootNode() noexcept { return *root_; }
    const TDomTreeNode& RootNode() const noexcept { return *root_; }

    // For the parser: texts the nodes point into, the diagnostic list, and node creation from
    // texts the tree already keeps (a new node is counted and appended to parent's children).
    std::string_view Keep(std::string text);
    std::vector<std::string>& MutableParseErr() noexcept { return parseErr_; }
    TDomTreeNode& NewNode(TDomTreeNode& parent, std::string_view tag,
        std::string_view attributesTxt, NodeType type, std::string_view text);
    // Starts the dictionary of the node created last; then AddAttribute for each pair (false when
    // the name is already present: the first value stays).
    void BeginAttributes(TDomTreeNode& node);
    bool AddAttribute(TDomTreeNode& node, std::string_view name, std::string_view value);

private:
    static constexpr std::size_t kBlockNodes = 256;
    static constexpr std::size_t kAttributeChunk = 4096;

    TDomTreeNode* allocateNode();

    std::int32_t count_ = 0;
    std::vector<std::string> parseErr_;
    TDomTreeNode* root_ = nullptr;
    std::vector<TDomTreeNode*> blocks_; // each holds up to kBlockNodes nodes
    std::size_t lastBlockUsed_ = kBlockNodes;
    // Dictionaries, one contiguous run per node, in chunks that never move.
    std::vector<std::unique_ptr<TAttribute[]>> attributeChunks_;
    std::size_t attributeChunkSize_ = 0;
    std::size_t attributeChunkUsed_ = 0;
    std::unordered_set<std::string_view>
        largeDictionary_; // names of a long dictionary being filled
    std::deque<std::string> texts_;
};

} // namespace pollinet
