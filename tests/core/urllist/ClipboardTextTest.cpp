/*
 * Checks the text that the URL list and the log exchange with the clipboard: rows copied as lines,
 * pasted lines turned into items, and URLs picked out of log lines.
 */
#include "core/urllist/ClipboardText.h"
#include "support/ItemLists.h"

#include <gtest/gtest.h>

using namespace pollinet;

TEST(ClipboardText, copy_urls_takes_selected_rows_in_list_order)
{
    std::vector<UrlItem> items(4);
    items[0].url = "http://a/";
    items[2].url = "http://c/";
    items[3].url = "http://d/";
    const UrlItemList list = test::listOf(items);
    // The repeated 3 counts once, 9 is past the end and ignored, and row 1 with its empty URL
    // still gives an empty line.
    EXPECT_EQ(copyUrlsText(list, { 3, 0, 1, 3, 9 }), "http://a/\r\n\r\nhttp://d/\r\n");
    EXPECT_EQ(copyUrlsText(list, {}), "");
}

TEST(ClipboardText, paste_urls_adds_one_new_item_per_non_blank_trimmed_line)
{
    // A lone CR ends a line too, so the tab before it is a blank line and x an item.
    std::vector<UrlItem> items = itemsFromPastedText("http://a/\r\n\r\n  http://b/ \n\t\rx");
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].url, "http://a/");
    EXPECT_EQ(items[1].url, "http://b/");
    EXPECT_EQ(items[2].url, "x");
    EXPECT_EQ(items[1].status, ItemStatus::New);
    EXPECT_EQ(items[1].keys[0], "");
    EXPECT_TRUE(itemsFromPastedText("").empty());
}

TEST(ClipboardText, extract_log_url_prefers_http_and_stops_at_a_space)
{
    struct Case {
        std::string line;
        // An http URL wins even after an https one; a tab does not end a URL.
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
        EXPECT_EQ(extractLogUrl(c.line), c.url);
    }
}

TEST(ClipboardText, copy_log_urls_collects_trimmed_urls_only)
{
    // The tab that extractLogUrl keeps is trimmed here.
    EXPECT_EQ(copyLogUrlsText("a http://x/\t\r\nnothing\nb https://y/ z\n"),
        "http://x/\r\nhttps://y/\r\n");
    EXPECT_EQ(copyLogUrlsText("nothing\r\n"), "");
}
