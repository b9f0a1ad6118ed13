#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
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
// tree: valid while no node is added to the tree.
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

// The children of a node in document order. The tree owns the nodes.
class TChildList {
public:
    int Count() const noexcept { return static_cast<int>(items_.size()); }
    // Raises DomError("EListError", ...) for an index outside 0 .. Count - 1.
    TDomTreeNode& Get(int index) const;
    auto begin() const noexcept { return items_.begin(); }
    auto end() const noexcept { return items_.end(); }

private:
    friend class TDomTree;
    friend class TDomTreeNode;
    std::vector<TDomTreeNode*> items_;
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

    std::string_view Tag() const noexcept { return tag_; }
    std::string_view AttributesTxt() const noexcept { return attributesTxt_; }
    std::string_view Text() const noexcept { return text_; }
    NodeType Type() const noexcept { return type_; }
    std::string_view TypeTag() const noexcept { return typeTagText(type_); }
    // Absent for the root, comments, text nodes and the closing nodes of raw-text elements.
    bool HasAttributes() const noexcept { return hasAttributes_; }
    TAttributes Attributes() const noexcept;
    const TChildList& Child() const noexcept { return child_; }
    // The parent node, or nullptr for the root, whose parent is the tree itself.
    TDomTreeNode* ParentNode() const noexcept { return parent_; }
    TDomTree& Owner() const noexcept { return *owner_; }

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
    TDomTreeNode(TDomTree& owner, TDomTreeNode* parent, std::string_view tag,
        std::string_view attributesTxt, NodeType type, std::string_view text)
        : tag_(tag)
        , attributesTxt_(attributesTxt)
        , text_(text)
        , parent_(parent)
        , owner_(&owner)
        , type_(type)
    {
    }
    ~TDomTreeNode() = default;

    std::string_view tag_;
    std::string_view attributesTxt_;
    std::string_view text_;
    TChildList child_;
    TDomTreeNode* parent_;
    TDomTree* owner_;
    std::uint32_t attrBegin_ = 0;
    std::uint32_t attrCount_ = 0;
    NodeType type_;
    bool hasAttributes_ = false;
};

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
    // texts the tree already keeps (a new node is counted and appended to parent.Child).
    std::string_view Keep(std::string text);
    std::vector<std::string>& MutableParseErr() noexcept { return parseErr_; }
    TDomTreeNode& NewNode(TDomTreeNode& parent, std::string_view tag,
        std::string_view attributesTxt, NodeType type, std::string_view text);
    // Starts a dictionary for node; then AddAttribute for each pair (false when the name is already
    // present: the first value stays).
    void BeginAttributes(TDomTreeNode& node);
    bool AddAttribute(TDomTreeNode& node, std::string_view name, std::string_view value);

private:
    friend class TDomTreeNode;
    static constexpr std::size_t kBlockNodes = 256;

    TDomTreeNode* allocateNode();

    std::int32_t count_ = 0;
    std::vector<std::string> parseErr_;
    TDomTreeNode* root_ = nullptr;
    std::vector<TDomTreeNode*> blocks_; // each holds up to kBlockNodes nodes
    std::size_t lastBlockUsed_ = kBlockNodes;
    std::vector<TAttribute> attributes_; // every node's dictionary, one contiguous run per node
    std::unordered_set<std::string_view>
        largeDictionary_; // names of a long dictionary being filled
    std::deque<std::string> texts_;
};

} // namespace pollinet
