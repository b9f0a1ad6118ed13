// Real, large pages from the Python documentation package (python3.11-doc, installed by
// scripts/install-deps.sh): structural invariants on every page, and on a few of the largest the
// round trip of every element's path through the query evaluator.
#include "TreeDump.h"

#include "core/parser/DomTree.h"
#include "core/parser/HtmlParsing.h"
#include "core/parser/NodeRendering.h"
#include "core/parser/XPathEvaluation.h"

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

const fs::path Pages = "/usr/share/doc/python3.11/html";

std::vector<fs::path> htmlPages()
{
    std::vector<fs::path> pages;
    for (const auto& entry : fs::recursive_directory_iterator(Pages))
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

std::vector<const DomNode*> allNodes(const DomTree& tree)
{
    std::vector<const DomNode*> nodes, stack { &tree.root() };
    while (!stack.empty()) {
        const DomNode* n = stack.back();
        stack.pop_back();
        for (int i = n->children().count() - 1; i >= 0; --i)
            stack.push_back(&n->children().at(i));
        if (n != &tree.root())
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
bool pathIsExpressible(const DomNode& element)
{
    for (const DomNode* n = &element; n->parent(); n = n->parent()) {
        if (!isPlainName(n->tag()))
            return false;
        for (const DomNode* sibling : n->parent()->children())
            if (sibling->tag() != n->tag() && sibling->type() != NodeType::Closing
                && sibling->tag().size() == n->tag().size()
                && std::equal(sibling->tag().begin(), sibling->tag().end(), n->tag().begin(),
                    [](char a, char b) { return std::tolower(a) == std::tolower(b); }))
                return false;
    }
    return true;
}

// An id holding "/", "]" or white space cannot stand in a predicate of the dialect.
bool idFitsAPredicate(std::string_view relativePath)
{
    constexpr std::string_view Head = "//*[@id=";
    const std::string_view rest = relativePath.substr(Head.size());
    const std::string_view id = rest.substr(0, rest.find("]/"));
    return id.find_first_of("/] \t\r\n") == std::string_view::npos;
}

bool isElement(const DomNode& n)
{
    return n.type() == NodeType::Open || n.type() == NodeType::SelfClosing;
}

class RealPages : public testing::Test {
protected:
    void SetUp() override
    {
        if (!fs::is_directory(Pages))
            GTEST_SKIP() << Pages << " is absent (Debian package python3.11-doc)";
    }
};

TEST_F(RealPages, every_page_parses_into_a_consistent_tree)
{
    std::size_t pages = 0, bytes = 0;
    for (const fs::path& page : htmlPages()) {
        SCOPED_TRACE(page.string());
        std::string html = readAll(page);
        bytes += html.size();
        DomTree tree;
        ASSERT_TRUE(parseHtml(tree, std::move(html)));
        const std::vector<const DomNode*> nodes = allNodes(tree);
        ASSERT_EQ(tree.count(), static_cast<std::int32_t>(nodes.size()));
        for (const DomNode* n : nodes) {
            ASSERT_EQ(&n->tree(), &tree);
            const ChildList& siblings = n->parent()->children();
            ASSERT_NE(std::find(siblings.begin(), siblings.end(), n), siblings.end());
            // Text nodes hold only text; other nodes hold no text.
            if (n->type() == NodeType::None) {
                ASSERT_TRUE(n->tag().empty());
                ASSERT_FALSE(n->text().empty());
                ASSERT_FALSE(n->hasAttributes());
            } else {
                ASSERT_TRUE(n->text().empty());
            }
        }
        // The documentation pages are well formed: html closes at the root.
        NodeList top;
        std::vector<std::string> values;
        ASSERT_TRUE(findXPath(tree.root(), "/html", top, values));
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
        const fs::path page = Pages / name;
        SCOPED_TRACE(page.string());
        ASSERT_TRUE(fs::exists(page));
        DomTree tree;
        ASSERT_TRUE(parseHtml(tree, readAll(page)));
        int checked = 0, relativeChecked = 0, element = 0;
        for (const DomNode* n : allNodes(tree)) {
            if (!isElement(*n) || !pathIsExpressible(*n))
                continue;
            ++element;
            for (bool relativePath : { false, true }) {
                // A relative path searches the whole tree for the id: a sample suffices.
                if (relativePath && element % 16 != 0)
                    continue;
                const std::string path = xpath(*n, relativePath);
                if (relativePath && path.starts_with("."))
                    continue; // no ancestor with an id: the same path again
                if (relativePath && !idFitsAPredicate(path))
                    continue;
                SCOPED_TRACE(path);
                NodeList found;
                std::vector<std::string> values;
                findXPath(tree.root(), path, found, values);
                ASSERT_NE(std::find(found.begin(), found.end(), n), found.end());
                ++(relativePath ? relativeChecked : checked);
            }
        }
        EXPECT_GT(checked, 1000);
        EXPECT_GT(relativeChecked, 30);
    }
}

} // namespace
