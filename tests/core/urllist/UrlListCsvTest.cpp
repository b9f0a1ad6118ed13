/*
 * Checks the CSV form of the URL list from the smallest part upwards: quoting one field, splitting
 * one line, parsing a whole text, then saving and loading files. Files are written to a temporary
 * directory, and loading appends to the list it is given. The random test ties both directions
 * together by requiring that a saved list loads back equal. The filtered parser is checked against
 * the same data, with positions that count records rather than lines.
 */
#include "core/urllist/UrlListCsv.h"

#include "core/common/Error.h"
#include "core/common/TextDecoding.h"
#include "support/ItemLists.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <random>

using namespace pollinet;
using pollinet::test::itemsOf;
using pollinet::test::listOf;
using pollinet::test::readFile;
using pollinet::test::TempDir;
using pollinet::test::writeFile;

namespace {

using Fields = std::vector<std::string>;

// Fills fields in list order and leaves the others empty. At most 22 values fit, one for each item
// field.
UrlItem itemWith(const Fields& fields)
{
    UrlItem item;
    item.status = ItemStatus::New;
    for (size_t i = 0; i < fields.size(); ++i)
        item.field(static_cast<int>(i)) = fields[i];
    return item;
}

} // namespace

TEST(quoteCsvField, quotes_only_fields_with_separator_quote_or_line_break)
{
    // Quotes are needed only for the separator in use, a quote or a line break; a comma is plain
    // text under a semicolon. Outer spaces and tabs stay unquoted, and inner quotes are doubled.
    struct Case {
        std::string field;
        char separator;
        std::string written;
    } cases[] = {
        { "", ',', "" },
        { " plain ", ',', " plain " },
        { "a,b", ',', "\"a,b\"" },
        { "a,b", ';', "a,b" },
        { "a;b", ';', "\"a;b\"" },
        { "say \"hi\"", ',', "\"say \"\"hi\"\"\"" },
        { "\"quoted\"", ',', "\"\"\"quoted\"\"\"" },
        { "line\nbreak", ',', "\"line\nbreak\"" },
        { "cr\ronly", ',', "\"cr\ronly\"" },
        { "tab\there", ',', "tab\there" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        EXPECT_EQ(quoteCsvField(c.field, c.separator), c.written);
    }
}

TEST(splitCsvLine, follows_the_line_grammar)
{
    // An empty line has no fields, while a lone separator has two empty ones. Text right after a
    // closing quote starts a new field, so "a"b gives a and b. A quote inside an unquoted field is
    // an ordinary character, and an unclosed field runs to the end of the line.
    struct Case {
        std::string line;
        Fields fields;
    } cases[] = {
        { "", {} },
        { "a", { "a" } },
        { "a,b", { "a", "b" } },
        { " a , b ", { " a ", " b " } },
        { "a,", { "a", "" } },
        { ",", { "", "" } },
        { ",,", { "", "", "" } },
        { "\"a,b\",c", { "a,b", "c" } },
        { "\"a\"\"b\"", { "a\"b" } },
        { "\"\"\"q\"\"\"", { "\"q\"" } },
        { "\"\"", { "" } },
        { "\"\",", { "", "" } },
        { "\"a\",,", { "a", "", "" } },
        { "\"unclosed", { "unclosed" } },
        { "\"unclosed, with separator", { "unclosed, with separator" } },
        { "\"a\"b,c", { "a", "b", "c" } },
        { "\"a\"\"", { "a\"" } },
        { "a\"b,c", { "a\"b", "c" } },
        { "u;k;v", { "u;k;v" } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(splitCsvLine(c.line, ','), c.fields);
    }
}

TEST(parseUrlListCsv, maps_fields_to_the_record_and_skips_blank_lines)
{
    // A line of 21 separators is a record with empty fields, but a line of only whitespace or
    // control characters is skipped. A quoted field may run over several lines if it is properly
    // closed; otherwise it ends with its own line, so "abc followed by "def on the next line gives
    // two records.
    struct Case {
        const char* name;
        std::string text;
        std::vector<UrlItem> items;
    } cases[] = {
        { "only a URL", "http://a/\r\n", { itemWith({ "http://a/" }) } },
        { "fewer than 22 fields", "u,k1,v1", { itemWith({ "u", "k1", "v1" }) } },
        { "exactly 22 fields", "u,k1,v1,k2,v2,k3,v3,k4,v4,k5,v5,k6,v6,k7,v7,k8,v8,k9,v9,k10,v10,re",
            { itemWith({ "u", "k1", "v1", "k2", "v2", "k3", "v3", "k4", "v4", "k5", "v5", "k6",
                "v6", "k7", "v7", "k8", "v8", "k9", "v9", "k10", "v10", "re" }) } },
        { "extra fields ignored", "u" + std::string(21, ',') + "re,x,y",
            { itemWith({ "u", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "",
                "", "", "", "re" }) } },
        { "only separators", std::string(21, ','), { itemWith({}) } },
        { "blank and whitespace lines skipped", "\r\n  \t\r\nu1\n\n\x01\ru2\r\n",
            { itemWith({ "u1" }), itemWith({ "u2" }) } },
        { "spaces inside fields kept", " u , k ", { itemWith({ " u ", " k " }) } },
        { "semicolon file under a comma", "u;k;v\r\nw;x,y\r\n",
            { itemWith({ "u;k;v" }), itemWith({ "w;x", "y" }) } },
        { "quoted field over two lines", "\"a\r\nb\",k\r\nnext\r\n",
            { itemWith({ "a\r\nb", "k" }), itemWith({ "next" }) } },
        { "line breaks of every kind inside", "\"1\n2\r3\r\n\r\n\"\"4\"\"\"\r\n",
            { itemWith({ "1\n2\r3\r\n\r\n\"4\"" }) } },
        { "unclosed quote not written by the writer stays on its line", "\"abc\r\n\"def\r\n",
            { itemWith({ "abc" }), itemWith({ "def" }) } },
        { "unclosed quote with no quote after", "\"abc,x\r\nnext\r\n",
            { itemWith({ "abc,x" }), itemWith({ "next" }) } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(itemsOf(parseUrlListCsv(c.text, ',')), c.items);
    }
}

class UrlListFileTest : public ::testing::Test {
protected:
    // The directory is declared first because the initializer of file uses it, and members are
    // built in order of declaration.
    TempDir dir;
    std::string file = dir.file("list.csv");
    UrlItemList list;
};

TEST_F(UrlListFileTest, saves_22_fields_with_mark_and_crlf_after_every_line)
{
    std::vector<UrlItem> items { itemWith({ "http://a/?x=1,2", "k" }), itemWith({}) };
    items[1].regex = "(\\d+)";
    items[1].status = ItemStatus::Failed; // the status is not stored
    saveUrlListCsv(file, listOf(items), ',');
    // The URL is quoted for its comma. One separator follows it and 20 follow k, which makes the
    // 21 between 22 fields; in the second line all 21 stand before the regex.
    EXPECT_EQ(readFile(file),
        "\xEF\xBB\xBF\"http://a/?x=1,2\",k" + std::string(20, ',') + "\r\n" + std::string(21, ',')
            + "(\\d+)\r\n");
}

TEST_F(UrlListFileTest, empty_list_is_the_byte_order_mark_alone_and_loads_nothing)
{
    // Even without items the file gets its mark, so it is never zero bytes long.
    saveUrlListCsv(file, UrlItemList(), ',');
    EXPECT_EQ(readFile(file), "\xEF\xBB\xBF");
    loadUrlListCsv(file, ',', list);
    EXPECT_TRUE(list.empty());
}

TEST_F(UrlListFileTest, loading_appends_and_notifies_the_length_once)
{
    writeFile(file, "a\r\nb\r\n");
    int notifications = 0;
    list.onLengthChanged = [&](size_t) { ++notifications; };
    loadUrlListCsv(file, ',', list);
    // The second load adds a and b again behind the first two, so row 2 is a. Each load reports
    // once, not once per record.
    loadUrlListCsv(file, ',', list);
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(list[2].url(), "a");
    EXPECT_EQ(list.status(3), ItemStatus::New);
    EXPECT_EQ(notifications, 2);
}

TEST_F(UrlListFileTest, reads_every_encoding_the_tool_accepts)
{
    // Every case holds the same two fields in another encoding and must load as the same UTF-8
    // text. The UTF-16 strings need their length, 2 bytes of mark and 8 units of 2 bytes, because
    // they contain zero bytes. In the last case E9 has no continuation byte, so it is not UTF-8.
    struct Case {
        const char* name;
        std::string bytes;
    } cases[] = {
        { "UTF-8 without mark", "caf\xC3\xA9,\xE2\x82\xAC\r\n" },
        { "UTF-8 with mark",
            "\xEF\xBB\xBF"
            "caf\xC3\xA9,\xE2\x82\xAC\r\n" },
        { "UTF-16 LE",
            std::string("\xFF\xFE"
                        "c\0a\0f\0\xE9\0,\0\xAC\x20\r\0\n\0",
                18) },
        { "UTF-16 BE",
            std::string("\xFE\xFF"
                        "\0c\0a\0f\0\xE9\0,\x20\xAC\0\r\0\n",
                18) },
        { "ANSI fallback", "caf\xE9,\x80\r\n" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new list for each case, since loading appends to what is there.
        UrlItemList loaded;
        writeFile(file, c.bytes);
        loadUrlListCsv(file, ',', loaded);
        ASSERT_EQ(loaded.size(), 1u);
        EXPECT_EQ(loaded[0].url(), "caf\xC3\xA9");
        EXPECT_EQ(loaded[0].key(0), "\xE2\x82\xAC");
    }
}

TEST_F(UrlListFileTest, missing_file_raises_and_appends_nothing)
{
    EXPECT_THROW(loadUrlListCsv(dir.file("missing.csv"), ',', list), Error);
    EXPECT_TRUE(list.empty());
    // The directory none does not exist, so the file cannot be created.
    EXPECT_THROW(
        saveUrlListCsv(dir.file("none/list.csv"), listOf({ itemWith({ "u" }) }), ','), Error);
}

TEST_F(UrlListFileTest, random_lists_load_back_exactly)
{
    // Characters that stress the format: both separators, quotes, every line break, spaces,
    // control characters and multi-byte text.
    const std::vector<std::string> pieces { ",", ";", "\"", "\"\"", "\r", "\n", "\r\n", " ", "\t",
        "\x01", "a", "http://h/?q=1&r=2", "\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x98\x80", "=",
        "\\" };
    std::mt19937 random(20240611);
    auto randomField = [&] {
        std::string field;
        // Joins 0 to 6 pieces, so empty fields occur, and separate pieces may meet to form a CRLF
        // or a doubled quote.
        int length = std::uniform_int_distribution<int>(0, 6)(random);
        for (int i = 0; i < length; ++i)
            field += pieces[std::uniform_int_distribution<size_t>(0, pieces.size() - 1)(random)];
        return field;
    };
    for (char separator : { ',', ';' }) {
        for (int round = 0; round < 20; ++round) {
            SCOPED_TRACE(std::string(1, separator) + " round " + std::to_string(round));
            std::vector<UrlItem> items(std::uniform_int_distribution<int>(0, 40)(random));
            for (auto& item : items) {
                item.status = ItemStatus::New;
                for (int i = 0; i < ItemFieldCount; ++i)
                    item.field(i) = randomField();
            }
            // An item whose fields are all empty still becomes a line of separators, so it is not
            // lost as a blank line when loading.
            saveUrlListCsv(file, listOf(items), separator);
            UrlItemList loaded;
            loadUrlListCsv(file, separator, loaded);
            // Compares whole items, so the status, which is not stored, must be New in both.
            ASSERT_EQ(itemsOf(loaded), items);

            // A part of the list: every third item, found past the records left out.
            std::vector<size_t> positions;
            // Keeps the records at positions 1, 4, 7 and so on. Records left out must still be
            // read correctly, or a line break inside one of their quoted fields would shift the
            // positions after it.
            UrlItemList part = parseUrlListCsvRecords(
                decodeTextWithFallback(readFile(file)), separator,
                [](size_t position) { return position % 3 == 1; }, positions);
            std::vector<UrlItem> expected;
            std::vector<size_t> expectedPositions;
            // Starts at 1 and steps by 3, the same choice as the filter makes; a list of one item
            // or none gives an empty part.
            for (size_t i = 1; i < items.size(); i += 3) {
                expected.push_back(items[i]);
                expectedPositions.push_back(i);
            }
            ASSERT_EQ(itemsOf(part), expected);
            ASSERT_EQ(positions, expectedPositions);
        }
    }
}

TEST_F(UrlListFileTest, a_filtered_load_counts_positions_past_blank_lines_and_continued_fields)
{
    // Four records in seven lines: a is 0, the field with a line break is 1, the one ending in a
    // quote is 2 and last, which has no line break after it, is 3. The two blank lines get no
    // position.
    writeFile(file,
        "\xEF\xBB\xBF"
        "a\r\n \r\n\"b\nstill b\",k\r\n\r\n\"c\"\"\",,d\r\nlast");
    struct Case {
        const char* name;
        CsvRecordFilter keep;
        Fields urls;
        std::vector<size_t> positions;
    } cases[] = {
        { "all", [](size_t) { return true; }, { "a", "b\nstill b", "c\"", "last" },
            { 0, 1, 2, 3 } },
        { "the continued one", [](size_t p) { return p == 1; }, { "b\nstill b" }, { 1 } },
        { "past the continued one", [](size_t p) { return p >= 2; }, { "c\"", "last" }, { 2, 3 } },
        { "none", [](size_t) { return false; }, {}, {} },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<size_t> positions;
        // positions receives the number of each kept record in the whole file, in the same order
        // as the rows of the returned list.
        UrlItemList loaded = parseUrlListCsvRecords(
            decodeTextWithFallback(readFile(file)), ',', c.keep, positions);
        Fields urls;
        for (size_t row = 0; row < loaded.size(); ++row)
            urls.emplace_back(loaded[row].url());
        EXPECT_EQ(urls, c.urls);
        EXPECT_EQ(positions, c.positions);
    }
}
