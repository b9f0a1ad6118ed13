#include "core/urllist/ClipboardText.h"
#include "core/urllist/EditorAddLine.h"

#include <gtest/gtest.h>

using namespace pollinet;

TEST(ClipboardText, copy_urls_takes_selected_rows_in_list_order)
{
    std::vector<TMyRecord> records(4);
    records[0].FUrl = "http://a/";
    records[2].FUrl = "http://c/";
    records[3].FUrl = "http://d/";
    EXPECT_EQ(CopyUrlsText(records, { 3, 0, 1, 3, 9 }), "http://a/\r\n\r\nhttp://d/\r\n");
    EXPECT_EQ(CopyUrlsText(records, {}), "");
}

TEST(ClipboardText, paste_urls_adds_one_new_item_per_non_blank_trimmed_line)
{
    std::vector<TMyRecord> records = PasteUrlsRecords("http://a/\r\n\r\n  http://b/ \n\t\rx");
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0].FUrl, "http://a/");
    EXPECT_EQ(records[1].FUrl, "http://b/");
    EXPECT_EQ(records[2].FUrl, "x");
    EXPECT_EQ(records[1].FDurum, StatusNew);
    EXPECT_EQ(records[1].FKey1, "");
    EXPECT_TRUE(PasteUrlsRecords("").empty());
}

TEST(ClipboardText, extract_log_url_prefers_http_and_stops_at_a_space)
{
    struct Case {
        std::string line;
        std::string url;
    } cases[] = {
        { "12:00 FAILED https://s/ then http://p/ end", "http://p/" },
        { "x HTTPS://Host/Path y", "HTTPS://Host/Path" },
        { "x Http://Host/A?b=C", "Http://Host/A?b=C" },
        { "http://a/\tstill\tpart", "http://a/\tstill\tpart" },
        { "no url here", "" },
        { "ftp://x/", "" },
        { "", "" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(ExtractLogUrl(c.line), c.url);
    }
}

TEST(ClipboardText, copy_log_urls_collects_trimmed_urls_only)
{
    EXPECT_EQ(CopyLogUrlsText("a http://x/\t\r\nnothing\nb https://y/ z\n"),
        "http://x/\r\nhttps://y/\r\n");
    EXPECT_EQ(CopyLogUrlsText("nothing\r\n"), "");
}

TEST(EditorAddLine, proxy_line_trims_the_host_but_not_the_username)
{
    struct Case {
        std::string host;
        int port;
        std::string user, pass;
        std::optional<std::string> line;
    } cases[] = {
        { "  10.0.0.1 ", 3128, "", "secret", "10.0.0.1:3128" },
        { "h", 3128, "user", "", "h:3128:user:" },
        { "h", 1080, "  ", "p", "h:1080:  :p" },
        { "h", 65535, "u", "p:w", "h:65535:u:p:w" },
        { " \t ", 1080, "u", "p", std::nullopt },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.host);
        EXPECT_EQ(BuildProxyLine(c.host, c.port, c.user, c.pass), c.line);
    }
}

TEST(EditorAddLine, key_value_line_trims_the_key_only)
{
    EXPECT_EQ(BuildKeyValueLine("  session", ""), "session=");
    EXPECT_EQ(BuildKeyValueLine("X-Own-Header", " v "), "X-Own-Header= v ");
    EXPECT_EQ(BuildKeyValueLine(" ", "v"), std::nullopt);
}
