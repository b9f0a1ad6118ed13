#include "core/urllist/UrlListCsv.h"

#include "core/common/Error.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <random>

using namespace pollinet;
using pollinet::test::readFile;
using pollinet::test::TempDir;
using pollinet::test::writeFile;

namespace {

using Fields = std::vector<std::string>;

TMyRecord recordWith(const Fields& fields)
{
    TMyRecord record;
    record.FDurum = StatusNew;
    for (size_t i = 0; i < fields.size(); ++i)
        record.field(static_cast<int>(i) + 1) = fields[i];
    return record;
}

} // namespace

TEST(CsvQuote, quotes_only_fields_with_separator_quote_or_line_break)
{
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
        EXPECT_EQ(CsvQuote(c.field, c.separator), c.written);
    }
}

TEST(SplitCsvLine, follows_the_line_grammar)
{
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
        EXPECT_EQ(SplitCsvLine(c.line, ','), c.fields);
    }
}

TEST(ParseUrlListCsv, maps_fields_to_the_record_and_skips_blank_lines)
{
    struct Case {
        const char* name;
        std::string text;
        std::vector<TMyRecord> records;
    } cases[] = {
        { "only a URL", "http://a/\r\n", { recordWith({ "http://a/" }) } },
        { "fewer than 22 fields", "u,k1,v1", { recordWith({ "u", "k1", "v1" }) } },
        { "exactly 22 fields", "u,k1,v1,k2,v2,k3,v3,k4,v4,k5,v5,k6,v6,k7,v7,k8,v8,k9,v9,k10,v10,re",
            { recordWith({ "u", "k1", "v1", "k2", "v2", "k3", "v3", "k4", "v4", "k5", "v5", "k6",
                "v6", "k7", "v7", "k8", "v8", "k9", "v9", "k10", "v10", "re" }) } },
        { "extra fields ignored", "u" + std::string(21, ',') + "re,x,y",
            { recordWith({ "u", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "",
                "", "", "", "re" }) } },
        { "only separators", std::string(21, ','), { recordWith({}) } },
        { "blank and whitespace lines skipped", "\r\n  \t\r\nu1\n\n\x01\ru2\r\n",
            { recordWith({ "u1" }), recordWith({ "u2" }) } },
        { "spaces inside fields kept", " u , k ", { recordWith({ " u ", " k " }) } },
        { "semicolon file under a comma", "u;k;v\r\nw;x,y\r\n",
            { recordWith({ "u;k;v" }), recordWith({ "w;x", "y" }) } },
        { "quoted field over two lines", "\"a\r\nb\",k\r\nnext\r\n",
            { recordWith({ "a\r\nb", "k" }), recordWith({ "next" }) } },
        { "line breaks of every kind inside", "\"1\n2\r3\r\n\r\n\"\"4\"\"\"\r\n",
            { recordWith({ "1\n2\r3\r\n\r\n\"4\"" }) } },
        { "unclosed quote not written by the writer stays on its line", "\"abc\r\n\"def\r\n",
            { recordWith({ "abc" }), recordWith({ "def" }) } },
        { "unclosed quote with no quote after", "\"abc,x\r\nnext\r\n",
            { recordWith({ "abc,x" }), recordWith({ "next" }) } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ParseUrlListCsv(c.text, ','), c.records);
    }
}

class UrlListFileTest : public ::testing::Test {
protected:
    TempDir dir;
    std::string file = dir.file("list.csv");
    UrlItemList list;
};

TEST_F(UrlListFileTest, saves_22_fields_with_mark_and_crlf_after_every_line)
{
    std::vector<TMyRecord> records { recordWith({ "http://a/?x=1,2", "k" }), recordWith({}) };
    records[1].FRegex = "(\\d+)";
    records[1].FDurum = StatusFailed; // the status is not stored
    KaydetUrlList(file, records, ',');
    EXPECT_EQ(readFile(file),
        "\xEF\xBB\xBF\"http://a/?x=1,2\",k" + std::string(20, ',') + "\r\n" + std::string(21, ',')
            + "(\\d+)\r\n");
}

TEST_F(UrlListFileTest, empty_list_is_the_byte_order_mark_alone_and_loads_nothing)
{
    KaydetUrlList(file, {}, ',');
    EXPECT_EQ(readFile(file), "\xEF\xBB\xBF");
    CsvYukle(file, ',', list);
    EXPECT_TRUE(list.empty());
}

TEST_F(UrlListFileTest, loading_appends_and_notifies_the_length_once)
{
    writeFile(file, "a\r\nb\r\n");
    int notifications = 0;
    list.OnLengthChanged = [&](size_t) { ++notifications; };
    CsvYukle(file, ',', list);
    CsvYukle(file, ',', list);
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(list[2].FUrl, "a");
    EXPECT_EQ(list[3].FDurum, StatusNew);
    EXPECT_EQ(notifications, 2);
}

TEST_F(UrlListFileTest, reads_every_encoding_the_tool_accepts)
{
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
        UrlItemList loaded;
        writeFile(file, c.bytes);
        CsvYukle(file, ',', loaded);
        ASSERT_EQ(loaded.size(), 1u);
        EXPECT_EQ(loaded[0].FUrl, "caf\xC3\xA9");
        EXPECT_EQ(loaded[0].FKey1, "\xE2\x82\xAC");
    }
}

TEST_F(UrlListFileTest, missing_file_raises_and_appends_nothing)
{
    EXPECT_THROW(CsvYukle(dir.file("missing.csv"), ',', list), Error);
    EXPECT_TRUE(list.empty());
    EXPECT_THROW(KaydetUrlList(dir.file("none/list.csv"), { recordWith({ "u" }) }, ','), Error);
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
        int length = std::uniform_int_distribution<int>(0, 6)(random);
        for (int i = 0; i < length; ++i)
            field += pieces[std::uniform_int_distribution<size_t>(0, pieces.size() - 1)(random)];
        return field;
    };
    for (char separator : { ',', ';' }) {
        for (int round = 0; round < 20; ++round) {
            SCOPED_TRACE(std::string(1, separator) + " round " + std::to_string(round));
            std::vector<TMyRecord> records(std::uniform_int_distribution<int>(0, 40)(random));
            for (auto& record : records) {
                record.FDurum = StatusNew;
                for (int i = 1; i < RecordFieldCount; ++i)
                    record.field(i) = randomField();
            }
            KaydetUrlList(file, records, separator);
            UrlItemList loaded;
            CsvYukle(file, separator, loaded);
            ASSERT_EQ(loaded.records(), records);
        }
    }
}
