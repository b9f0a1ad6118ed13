#include "TreeDump.h"

#include "core/common/Error.h"
#include "core/parser/DomTree.h"
#include "core/parser/HtmlParsing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace pollinet;
using pollinet::test::dumpTree;

namespace {

struct ParseCase {
    const char* name;
    std::string html;
    std::string tree; // dumpTree of the root
    std::vector<std::string> parseErrors;
};

const ParseCase ParseCases[] = {
    { "closing_tags_climb_back_to_the_root", "<html><body><p>Hello</p></body></html>",
        "<html>\n  <body>\n    <p>\n      \"Hello\"\n      </p>\n    </body>\n  </html>\n", {} },
    { "text_before_the_first_tag_is_dropped_silently", "Hello <b>x</b>", "<b>\n  \"x\"\n  </b>\n",
        {} },
    { "uncovered_text_between_tokens_adds_numbered_gap_lines", "<b>x</b><><i>y</i> <!> z <> <u>",
        "<b>\n  \"x\"\n  </b>\n<i>\n  \"y\"\n  </i>\n<!> z\n<u>\n",
        { "0- Check error found after HTML parsing", "1- Check error found after HTML parsing" } },
    { "closing_tag_in_other_letter_case_closes_nothing", "<DIV>a</div><p>b</p>",
        "<DIV>\n  \"a\"\n  </div>\n  <p>\n    \"b\"\n    </p>\n", {} },
    { "no_implicit_closing_of_li", "<ul><li>a<li>b</ul>",
        "<ul>\n  <li>\n    \"a\"\n    <li>\n      \"b\"\n      </ul>\n", {} },
    { "closing_tag_at_the_root_closes_nothing", "</p><b>x", "</p>\n<b>\n  \"x\"\n", {} },
    { "self_closing_and_empty_elements", "<p><br/> <br/>x<span/>y<i>z</i></p>",
        "<p>\n  <br/>\n  <br>\n  \"x\"\n  <span>\n    \"y\"\n    <i>\n      \"z\"\n      </i>\n    "
        "</p>\n",
        {} },
    { "empty_elements_in_any_letter_case_open_nothing", "<BR>a<Img src=x>b<hr class=y/>c<wbr>d",
        "<BR>\n\"a\"\n<Img> [src=x] {src=x}\n\"b\"\n<hr> [class=y] "
        "{class=y}\n\"c\"\n<wbr>\n\"d\"\n",
        {} },
    { "self_closing_tag_keeps_the_space_before_its_slash", "<img src=x />",
        "<img/> [src=x ] {src=x}\n", {} },
    { "comment_keeps_the_text_that_follows_it", "<!-- a -->tail<p>", "<!-- a -->tail\n<p>\n", {} },
    { "declarations_and_processing_instructions_change_no_level",
        "<!DOCTYPE html><?xml version=\"1.0\"?>x<html></html>",
        "<!DOCTYPE html>\n<?xml version=\"1.0\"?>x\n<html>\n  </html>\n", {} },
    { "script_holds_its_raw_text_and_drops_what_follows_its_end",
        "<script>if (a<b) x();</script> tail<p>",
        "<script>\n  \"if (a<b) x();\"\n  </script>\n<p>\n",
        { "Check error Exception Tags parsing - Sourse string: <script>if (a<b) x();</script> "
          "tail" } },
    { "script_followed_by_white_space_rebuilds", "<script type=\"t\">x</script>\n <p>",
        "<script> [type=\"t\"] {type=\"t\"}\n  \"x\"\n  </script>\n<p>\n", {} },
    { "script_in_capitals_closed_in_small_letters_is_one_element", "<SCRIPT>x</script>",
        "<SCRIPT>\n  \"x\"\n  </script>\n", {} },
    { "empty_raw_text_element_has_no_text_child", "<textarea rows=2></textarea><xmp> </xmp>",
        "<textarea> [rows=2] {rows=2}\n  </textarea>\n<xmp>\n  </xmp>\n", {} },
    { "title_with_attributes_is_an_ordinary_element", "<title x=1>t</title><title>u</title>",
        "<title> [x=1] {x=1}\n  \"t\"\n  </title>\n<title>\n  \"u\"\n  </title>\n", {} },
    { "plaintext_keeps_a_less_than_sign_in_its_text", "<plaintext>a<b</plaintext>",
        "<plaintext>\n  \"a<b\"\n  </plaintext>\n", {} },
    { "unclosed_script_becomes_an_element_named_by_the_whole_token", "<script src=x>y<p>",
        "<<script src=x>y>\n  <>\n<p>\n", {} },
    { "raw_text_pattern_takes_the_leftmost_element_inside_the_token",
        "<textarea2><b>x</b></textarea>", "<b>\n  \"x\"\n  </b>\n",
        { "Check error Exception Tags parsing - Sourse string: <textarea2><b>x</b></textarea>" } },
    { "attribute_forms_keep_their_quotes", "<a href=\"/x\" class='y' data-z=1 hidden>t</a>",
        "<a> [href=\"/x\" class='y' data-z=1 hidden] {href=\"/x\"; class='y'; data-z=1; hidden=}\n"
        "  \"t\"\n  </a>\n",
        {} },
    { "spaces_around_the_equals_sign_are_trimmed", "<a href = \"x\"  id =y>",
        "<a> [href = \"x\"  id =y] {href=\"x\"; id=y}\n", {} },
    { "unknown_valueless_attribute_is_left_over", "<input type=\"text\" required>",
        "<input> [type=\"text\" required] {type=\"text\"}\n",
        { "Warning: parsed not all attributes, sourse string: type=\"text\" required\r\n"
          "not parsed string: required" } },
    { "attribute_text_without_any_form_is_reported", "<input required>", "<input> [required]\n",
        { "Attributtes not found - Sourse string: required" } },
    { "repeated_attribute_keeps_its_first_value", "<a b=1 b=2>", "<a> [b=1 b=2] {b=1}\n",
        { "Warning: not add Attributtes EListError : Duplicates not allowedSourse string: b=1 "
          "b=2;\r\n"
          " attributtes: b" } },
    { "valueless_word_inside_a_longer_word_is_taken_alone", "<div data-hidden>",
        "<div> [data-hidden] {hidden=}\n",
        { "Warning: parsed not all attributes, sourse string: data-hidden\r\nnot parsed string: "
          "data-" } },
    { "valueless_names_keep_their_letter_case", "<option SELECTED Disabled>",
        "<option> [SELECTED Disabled] {SELECTED=; Disabled=}\n", {} },
    { "name_with_a_hyphen_is_cut_at_the_hyphen", "<my-widget>x</my-widget><p>",
        "<my> [-widget]\n  \"x\"\n  </my> [-widget]\n<p>\n",
        { "Attributtes not found - Sourse string: -widget",
            "Attributtes not found - Sourse string: -widget" } },
    { "tag_over_several_lines", "<a\nhref=\"x\"\n\tclass=y\n>t</a>",
        "<a> [href=\"x\"\n\tclass=y] {href=\"x\"; class=y}\n  \"t\"\n  </a>\n", {} },
    { "name_starting_with_a_digit_becomes_the_whole_tag_and_opens_a_level", "<1x>a<p>",
        "<<1x>a>\n  <p>\n", {} },
    { "tag_that_fits_only_later_in_the_token_is_reported", "<? <b>x",
        "b\n\"x\"\n", // typed by its start as a declaration: renders as its tag, opens nothing
        { "Check error Tags parsing - Sourse string: <? <b>x" } },
    { "namespaced_names_keep_the_colon", "<svg:rect x=1/>", "<svg:rect/> [x=1] {x=1}\n", {} },
};

void PrintTo(const ParseCase& c, std::ostream* os)
{
    *os << c.name;
}

class HtmlParsing : public testing::TestWithParam<ParseCase> { };

TEST_P(HtmlParsing, builds_the_tree_and_the_diagnostic_lines)
{
    const ParseCase& c = GetParam();
    DomTree tree;
    EXPECT_TRUE(parseHtml(tree, c.html));
    const std::string dump = dumpTree(tree.root());
    EXPECT_EQ(dump, c.tree);
    EXPECT_EQ(tree.parseErrors().lines(), c.parseErrors);
    EXPECT_EQ(tree.count(), test::countNodes(tree.root()));
}

INSTANTIATE_TEST_SUITE_P(Cases, HtmlParsing, testing::ValuesIn(ParseCases),
    [](const testing::TestParamInfo<ParseCase>& info) { return std::string(info.param.name); });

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
