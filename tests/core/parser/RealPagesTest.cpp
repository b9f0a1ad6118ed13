// Real, large pages from the Python documentation package (python3.11-doc, installed by
// scripts/install-deps.sh): structural invariants on every page, and on a few of the largest the
// round trip of every element's path through the query evaluator.
#include "TreeDump.h"

#include "core/parser/TDomTree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using namespace pollinet;
namespace fs = std::filesystem;

namespace {

const fs::path kPages = "/usr/share/doc/python3.11/html";

std::vector<fs::path> htmlPages()
{
    std::vector<fs::path> pages;
    for (const auto& entry : fs::recursive_directory_iterator(kPages))
        if (entry.is_regular_file() && entry.path().extension() == ".html")
            pages.push_back(entry.path());
    std::sort(pages.begin(), pages.end());
    return pages;
}

std::string readAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

std::vector<const TDomTreeNode*> allNodes(const TDomTree& tree)
{
    std::vector<const TDomTreeNode*> nodes, stack { &tree.RootNode() };
    while (!stack.empty()) {
        const TDomTreeNode* n = stack.back();
        stack.pop_back();
        for (int i = n->Child().Count() - 1; i >= 0; --i)
            stack.push_back(&n->Child().Get(i));
        if (n != &tree.RootNode())
            nodes.push_back(n);
    }
    return nodes;
}

// A tag the query dialect can name: a letter, then letters and digits.
bool isPlainName(std::string_view tag)
{
    if (tag.empty() || !std::isalpha(static_cast<unsigned char>(tag[0])))
        return false;
    return std::all_of(
        tag.begin(), tag.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)); });
}

// Paths count siblings by exact tag, the evaluator by name in any letter case: the round trip
// holds where every step of the path is a plain name without a sibling spelled in other letters.
bool pathIsExpressible(const TDomTreeNode& element)
{
    for (const TDomTreeNode* n = &element; n->ParentNode(); n = n->ParentNode()) {
        if (!isPlainName(n->Tag()))
            return false;
        for (const TDomTreeNode* sibling : n->ParentNode()->Child())
            if (sibling->Tag() != n->Tag() && sibling->Type() != NodeType::Closing
                && sibling->Tag().size() == n->Tag().size()
                && std::equal(sibling->Tag().begin(), sibling->Tag().end(), n->Tag().begin(),
                    [](char a, char b) { return std::tolower(a) == std::tolower(b); }))
                return false;
    }
    return true;
}

// An id holding "/", "]" or white space cannot stand in a predicate of the dialect.
bool idFitsAPredicate(std::string_view relativePath)
{
    constexpr std::string_view head = "//*[@id=";
    const std::string_view rest = relativePath.substr(head.size());
    const std::string_view id = rest.substr(0, rest.find("]/"));
    return id.find_first_of("/] \t\r\n") == std::string_view::npos;
}

bool isElement(const TDomTreeNode& n)
{
    return n.Type() == NodeType::Open || n.Type() == NodeType::SelfClosing;
}

class RealPages : public testing::Test {
protected:
    void SetUp() override
    {
        if (!fs::is_directory(kPages))
            GTEST_SKIP() << kPages << " is absent (Debian package python3.11-doc)";
    }
};

TEST_F(RealPages, every_page_parses_into_a_consistent_tree)
{
    std::size_t pages = 0, bytes = 0;
    for (const fs::path& page : htmlPages()) {
        SCOPED_TRACE(page.string());
        std::string html = readAll(page);
        bytes += html.size();
        TDomTree tree;
        ASSERT_TRUE(tree.RootNode().RunParse(std::move(html)));
        const std::vector<const TDomTreeNode*> nodes = allNodes(tree);
        ASSERT_EQ(tree.Count(), static_cast<std::int32_t>(nodes.size()));
        for (const TDomTreeNode* n : nodes) {
            ASSERT_EQ(&n->Owner(), &tree);
            const TChildList& siblings = n->ParentNode()->Child();
            ASSERT_NE(std::find(siblings.begin(), siblings.end(), n), siblings.end());
            // Text nodes hold only text; other nodes hold no text.
            if (n->Type() == NodeType::None) {
                ASSERT_TRUE(n->Tag().empty());
                ASSERT_FALSE(n->Text().empty());
                ASSERT_FALSE(n->HasAttributes());
            } else {
                ASSERT_TRUE(n->Text().empty());
            }
        }
        // The documentation pages are well formed: html closes at the root.
        TNodeList top;
        std::vector<std::string> values;
        ASSERT_TRUE(tree.RootNode().FindXPath("/html", top, values));
        ++pages;
    }
    EXPECT_GT(pages, 100u);
    EXPECT_GT(bytes, 20u * 1024 * 1024);
}

TEST_F(RealPages, the_path_of_every_element_selects_it)
{
    const char* const largest[] = { "library/os.html", "library/stdtypes.html",
        "library/functions.html", "reference/datamodel.html", "glossary.html" };
    for (const char* name : largest) {
        const fs::path page = kPages / name;
        SCOPED_TRACE(page.string());
        ASSERT_TRUE(fs::exists(page));
        TDomTree tree;
        ASSERT_TRUE(tree.RootNode().RunParse(readAll(page)));
        int checked = 0, relative = 0, element = 0;
        for (const TDomTreeNode* n : allNodes(tree)) {
            if (!isElement(*n) || !pathIsExpressible(*n))
                continue;
            ++element;
            for (bool hRelative : { false, true }) {
                // A relative path searches the whole tree for the id: a sample suffices.
                if (hRelative && element % 16 != 0)
                    continue;
                const std::string path = n->GetXPath(hRelative);
                if (hRelative && path.starts_with("."))
                    continue; // no ancestor with an id: the same path again
                if (hRelative && !idFitsAPredicate(path))
                    continue;
                SCOPED_TRACE(path);
                TNodeList found;
                std::vector<std::string> values;
                tree.RootNode().FindXPath(path, found, values);
                ASSERT_NE(std::find(found.begin(), found.end(), n), found.end());
                ++(hRelative ? relative : checked);
            }
        }
        EXPECT_GT(checked, 1000);
        EXPECT_GT(relative, 30);
    }
}

} // namespace
