#include "ParseCaseFiles.h"
#include "TreeDump.h"

#include "core/common/Error.h"
#include "core/parser/DomTree.h"
#include "core/parser/HtmlParsing.h"

#include <gtest/gtest.h>

#include <string>

using namespace pollinet;
using pollinet::test::dumpTree;

namespace {

class HtmlParsing : public testing::TestWithParam<std::string> { };

// The cases are the golden files of tests/data/parser/trees (ParseCaseFiles.h), one test each.
TEST_P(HtmlParsing, builds_the_tree_and_the_diagnostic_lines)
{
    const test::ParseCase c = test::readParseCase(GetParam());
    DomTree tree;
    EXPECT_TRUE(parseHtml(tree, c.html));
    const std::string dump = dumpTree(tree.root());
    EXPECT_EQ(dump, c.tree);
    EXPECT_EQ(tree.parseErrors().lines(), c.parseErrors);
    EXPECT_EQ(tree.count(), test::countNodes(tree.root()));
}

INSTANTIATE_TEST_SUITE_P(Cases, HtmlParsing, testing::ValuesIn(test::parseCaseNames()),
    [](const testing::TestParamInfo<std::string>& info) { return info.param; });

TEST(HtmlParsingCaseFiles, every_expected_tree_has_its_input)
{
    EXPECT_EQ(test::expectedTreeNames(), test::parseCaseNames());
}

TEST(HtmlParsingErrors, text_without_a_tag_raises_and_adds_nothing)
{
    for (const char* text : { "", "Hello", "a <> b", "x<", "> <", "<\n" }) {
        SCOPED_TRACE(text);
        DomTree tree;
        try {
            parseHtml(tree, text);
            ADD_FAILURE() << "no error";
        } catch (const Error& e) {
            EXPECT_STREQ(e.what(), "Input text not contain HTML tags");
        }
        EXPECT_EQ(tree.count(), 0);
        EXPECT_EQ(tree.root().children().count(), 0);
        EXPECT_TRUE(tree.parseErrors().empty());
    }
}

TEST(HtmlParsingKinds, node_fields_follow_the_kind)
{
    DomTree tree;
    ASSERT_TRUE(
        parseHtml(tree, "<!DOCTYPE html><!-- c --><p class=\"a\">t</p><script>s</script><br/>"));
    const ChildList& top = tree.root().children();
    ASSERT_EQ(top.count(), 5);

    const DomNode& doctype = top.at(0);
    EXPECT_EQ(doctype.typeTemplate(), "%s");
    EXPECT_TRUE(doctype.hasAttributes()); // a declaration has an empty dictionary
    EXPECT_EQ(doctype.attributes().count(), 0u);

    const DomNode& comment = top.at(1);
    EXPECT_EQ(comment.tag(), "<!-- c -->");
    EXPECT_EQ(comment.typeTemplate(), "%s");
    EXPECT_FALSE(comment.hasAttributes());

    const DomNode& p = top.at(2);
    EXPECT_EQ(p.typeTemplate(), "<%s>");
    EXPECT_EQ(p.attributesText(), "class=\"a\"");
    EXPECT_TRUE(p.hasAttributes());
    const DomNode& text = p.children().at(0);
    EXPECT_EQ(text.tag(), "");
    EXPECT_EQ(text.typeTemplate(), "");
    EXPECT_EQ(text.text(), "t");
    EXPECT_FALSE(text.hasAttributes());
    const DomNode& closeP = p.children().at(1);
    EXPECT_EQ(closeP.tag(), "/p");
    EXPECT_EQ(closeP.typeTemplate(), "</%s>");
    EXPECT_TRUE(closeP.hasAttributes()); // ordinary closing tags have a dictionary

    const DomNode& script = top.at(3);
    EXPECT_TRUE(script.hasAttributes());
    const DomNode& closeScript = script.children().at(1);
    EXPECT_EQ(closeScript.tag(), "/script");
    EXPECT_FALSE(closeScript.hasAttributes()); // the closing node of a raw-text element has none

    EXPECT_EQ(top.at(4).typeTemplate(), "<%s/>");
}

TEST(HtmlParsingKinds, self_closing_rule_sees_the_text_after_the_tag)
{
    DomTree tree;
    ASSERT_TRUE(parseHtml(tree, "<span/>y<b>"));
    // Followed by text, the self-closing span is an opening tag: y and b land inside it.
    const DomNode& span = tree.root().children().at(0);
    EXPECT_EQ(span.typeTemplate(), "<%s>");
    ASSERT_EQ(span.children().count(), 2);
    EXPECT_EQ(span.children().at(0).text(), "y");
    EXPECT_EQ(span.children().at(1).tag(), "b");
}

TEST(HtmlParsingText, texts_are_trimmed_of_control_characters_only)
{
    DomTree tree;
    ASSERT_TRUE(parseHtml(tree, "<p>\t\x01 a\xc2\xa0 b \r\n</p>"));
    // The no-break space is above code 32 and stays.
    EXPECT_EQ(tree.root().children().at(0).children().at(0).text(), "a\xc2\xa0 b");
}

TEST(HtmlParsingText, character_references_and_white_space_stay_as_written)
{
    DomTree tree;
    ASSERT_TRUE(parseHtml(tree, "<p>a &amp;   b</p>"));
    EXPECT_EQ(tree.root().children().at(0).children().at(0).text(), "a &amp;   b");
}

TEST(HtmlParsingText, ill_formed_utf8_reads_as_replacement_characters)
{
    DomTree tree;
    ASSERT_TRUE(parseHtml(tree, "<p>caf\xe9 \xed\xa0\x80!</p>"));
    const DomNode& p = tree.root().children().at(0);
    ASSERT_EQ(p.children().count(), 2); // the text is not cut at the bad bytes
    EXPECT_EQ(p.children().at(0).text(), "caf\xef\xbf\xbd \xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd!");
    EXPECT_TRUE(tree.parseErrors().empty());
}

// The string literals are split after the escape bf because the next letter, c, is a hexadecimal
// digit and would otherwise be read as part of the escape. The t after b1 is not one, so that
// literal needs no split.
TEST(HtmlParsingUnicode, raw_text_markers_compare_upper_cased_characters)
{
    // U+017F (long s) upper-cases to S, so this is a script element; the patterns read it in any
    // letter case too, closing tag included.
    EXPECT_EQ(test::parseAndDump("<\xc5\xbf"
                                 "cript>z</script><p>"),
        "<\xc5\xbf"
        "cript>\n  \"z\"\n  </script>\n<p>\n");
    // U+0131 (dotless i) upper-cases to I: a title marker, but no pattern reads it as a name, so
    // the whole token names the element and its closing node is empty.
    EXPECT_EQ(test::parseAndDump("<t\xc4\xb1tle>q<p>"), "<<t\xc4\xb1tle>q>\n  <>\n<p>\n");
}

TEST(HtmlParsingRepeat, a_second_parse_appends_below_the_root_and_keeps_counting)
{
    DomTree tree;
    ASSERT_TRUE(parseHtml(tree, "<p>a</p>"));
    ASSERT_TRUE(parseHtml(tree, "<i>"));
    EXPECT_EQ(tree.count(), 4);
    EXPECT_EQ(dumpTree(tree.root()), "<p>\n  \"a\"\n  </p>\n<i>\n");
}

} // namespace
