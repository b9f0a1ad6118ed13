// Parses arbitrary bytes and runs expressions on the tree. Input: the first line is an expression
// of the fuzzer's own, the rest is the document. Besides sanitizer findings, it checks that the
// tree's count() equals the nodes reachable from the root, that every parent link points back and
// that every diagnostic line is UTF-8.
#include "core/common/Utf8.h"
#include "core/parser/DomTree.h"
#include "core/parser/HtmlParsing.h"
#include "core/parser/NodeRendering.h"
#include "core/parser/RawTextElement.h"
#include "core/parser/TokenSearch.h"
#include "core/parser/XPathEvaluation.h"
#include "core/parser/XPathSteps.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

using namespace pollinet;

namespace {

constexpr std::string_view Expressions[] = {
    "//*",
    "//a/@href",
    "//div//p",
    "//*[2]",
    "//text()",
    "//comment()",
    "//p/..",
    "/*/*[1]",
    "//li[@class=x]",
    "//*[@id=\"a\"]",
    "/html/body/div[2]/text()",
    "//@id",
    "/..",
    "//input[@disabled]",
};

// Expressions whose result can grow with a power of the document size (several "//" or ".."
// steps) are left out: they would only measure memory.
bool isBounded(std::string_view expression)
{
    try {
        const XPathStepList steps = parseXPathSteps(expression);
        int anyLevel = 0, parents = 0;
        for (int i = 0; i < steps.count(); ++i) {
            anyLevel += steps.at(i).anyLevel;
            parents += steps.at(i).tagName == "..";
        }
        return anyLevel <= 1 && parents <= 1 && steps.count() <= 8;
    } catch (const std::exception&) {
        return true; // raises before touching the tree
    }
}

void check(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "parser_fuzz: %s\n", what);
        std::abort();
    }
}

bool sameMatch(const RegexMatch& a, const RegexMatch& b, std::size_t groups)
{
    for (std::size_t g = 0; g < groups; ++g)
        if (a.begin(g) != b.begin(g) || a.end(g) != b.end(g))
            return false;
    return true;
}

// The two searches that stand in for a pattern must find what the pattern finds as written.
void checkSearches(std::string_view text)
{
    RegexMatch expected, actual;
    const bool found = rawTextElementPattern().search(text, 0, expected);
    check(findRawTextElement(text, actual) == found && (!found || sameMatch(actual, expected, 5)),
        "the raw-text element search differs from its pattern");

    TokenSearch tokens(text);
    std::size_t start = 0;
    while (true) {
        const bool more = TokenSearch::pattern().search(text, start, expected);
        check(tokens.next(start, actual) == more && (!more || sameMatch(actual, expected, 1)),
            "the token search differs from the token pattern");
        if (!more)
            break;
        start = expected.end();
    }
}

void checkTree(const DomTree& tree)
{
    std::int64_t reachable = 0;
    std::vector<const DomNode*> stack { &tree.root() };
    while (!stack.empty()) {
        const DomNode* node = stack.back();
        stack.pop_back();
        for (const DomNode* child : node->children()) {
            check(child->parent() == node, "a child whose parent is another node");
            check(&child->tree() == &tree, "a node owned by another tree");
            ++reachable;
            stack.push_back(child);
        }
    }
    check(reachable == tree.count(), "count() differs from the reachable nodes");
    // The diagnostic lines are views of the parsed text, which is UTF-8: so is every line.
    const ParseErrorList& lines = tree.parseErrors();
    for (std::size_t i = 0; i < lines.size() && i < 1000; ++i)
        check(isValidUtf8(lines.at(i)), "a diagnostic line that is not UTF-8");
}

void query(const DomTree& tree, std::string_view expression)
{
    NodeList nodes;
    std::vector<std::string> values;
    try {
        findXPath(tree.root(), expression, nodes, values);
    } catch (const std::exception&) {
    }
    int rendered = 0;
    for (const DomNode* node : nodes) {
        if (++rendered > 200)
            break;
        const std::string tag = renderTag(*node);
        check(node->type() != NodeType::Open || (tag.starts_with('<') && tag.ends_with('>')),
            "an element that does not render as a tag");
        const std::string path = xpath(*node, rendered % 2 == 0);
        check(
            path.empty() == (node->tag().starts_with("<?") || node->tag().starts_with("<!DOCTYPE")),
            "an empty path for a node other than a declaration");
        textValue(*node, 0);
        comment(*node, 0);
        attributeValue(*node, "id");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t newline = input.find('\n');
    const std::string_view expression
        = newline == std::string_view::npos ? std::string_view() : input.substr(0, newline);
    const std::string_view html
        = newline == std::string_view::npos ? input : input.substr(newline + 1);

    try {
        checkSearches(html);
    } catch (const std::exception&) {
    }

    DomTree tree;
    try {
        parseHtml(tree, std::string(html));
    } catch (const std::exception&) {
        check(tree.count() == 0, "nodes added by a parse that raised");
        return 0;
    }
    checkTree(tree);
    for (std::string_view e : Expressions)
        query(tree, e);
    if (isBounded(expression))
        query(tree, expression);
    return 0;
}
