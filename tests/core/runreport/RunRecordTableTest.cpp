#include "core/runreport/RunRecordTable.h"

#include <gtest/gtest.h>

using namespace pollinet;

namespace {

UrlItem itemOf(std::string url)
{
    UrlItem item;
    item.url = std::move(url);
    return item;
}

ItemReport reportOf(std::int64_t position, ItemStatus status)
{
    ItemReport report;
    report.position = position;
    report.status = status;
    return report;
}

} // namespace

TEST(RunRecordTable, keeps_each_report_packed_with_the_texts_it_names)
{
    UrlItemList list;
    list.append({ itemOf("http://a.example/"), itemOf("http://b.example/x") });
    RunRecordTable table(list.snapshot());

    ItemReport failed = reportOf(1, ItemStatus::Failed);
    failed.errorKind = "EIdHTTPProtocolException";
    failed.errorMessage = "HTTP/1.1 404 Not Found";
    failed.httpStatus = 404;
    failed.finalUrl = "http://b.example/x";
    failed.proxy = { ProxyType::Socks5, "127.0.0.1", "1080", "alice", "" };
    failed.contentType = "text/html";
    failed.elapsedMs = 42;
    failed.connectMs = -1;
    failed.firstByteMs = 7;
    table.add(failed, 1500);
    ItemReport moved = reportOf(0, ItemStatus::Ok);
    moved.httpStatus = 200;
    moved.finalUrl = "http://a.example/new";
    moved.redirects = 300; // told as 255
    moved.bytesReceived = 5'000'000'000ull; // beyond 32 bits
    moved.bytesOnWire = 77;
    table.add(moved, 2500);

    ASSERT_EQ(table.size(), 2u);
    EXPECT_EQ(table.itemCount(), 2u);
    const RunRecord& first = table[0]; // in the order the items ended
    EXPECT_EQ(table.url(first), "http://b.example/x");
    EXPECT_EQ(table.id(first), list.idAt(1));
    EXPECT_EQ(first.httpStatus, 404);
    EXPECT_EQ(first.elapsedMs, 42u);
    EXPECT_EQ(first.connectMs, RunRecord::NoTime);
    EXPECT_EQ(first.firstByteMs, 7u);
    EXPECT_EQ(first.endedMs, 1500u);
    EXPECT_EQ(table.errorText(first), "EIdHTTPProtocolException\rHTTP/1.1 404 Not Found");
    EXPECT_EQ(table.errorKind(first), "EIdHTTPProtocolException");
    EXPECT_EQ(table.proxy(first), "socks5://127.0.0.1:1080"); // no user, no password
    EXPECT_EQ(table.contentType(first), "text/html");
    EXPECT_EQ(table.finalUrl(first), "http://b.example/x"); // its own: no text kept for it

    const RunRecord& second = table[1];
    EXPECT_EQ(table.finalUrl(second), "http://a.example/new");
    EXPECT_EQ(second.redirects, 255);
    EXPECT_EQ(second.bytesDecoded, 5'000'000'000ull);
    EXPECT_EQ(second.bytesOnWire, 77u);
    EXPECT_EQ(table.errorText(second), "");
    EXPECT_EQ(table.proxy(second), "");
}

// A request adds "?" and the item's parameters to its URL: a final URL that begins with its
// item's keeps only what follows, told whole however it was kept.
TEST(RunRecordTable, tells_each_final_url_whole_whether_it_extends_its_items_url_or_not)
{
    UrlItemList list;
    list.append({ itemOf("http://a.example/p"), itemOf("http://a.example/q"),
        itemOf("http://a.example/r"), itemOf("") });
    RunRecordTable table(list.snapshot());
    const struct {
        std::int64_t position;
        std::string finalUrl;
        std::pair<std::string_view, std::string_view> parts;
    } cases[] = {
        { 0, "http://a.example/p?", { "http://a.example/p", "?" } },
        { 1, "http://a.example/q?k=v&x=%20", { "http://a.example/q", "?k=v&x=%20" } },
        { 2, "http://b.example/", { "http://b.example/", "" } }, // redirected elsewhere
        { 0, "http://a.example/p", { "http://a.example/p", "" } }, // its own
        { 1, "", { "http://a.example/q", "" } }, // none told: its own
        { 3, "http://c.example/?", { "http://c.example/?", "" } }, // an item without a URL
    };
    for (const auto& c : cases) {
        ItemReport report = reportOf(c.position, ItemStatus::Ok);
        report.finalUrl = c.finalUrl;
        report.contentType = "text/html";
        table.add(report, 0);
    }
    for (size_t row = 0; row < std::size(cases); ++row) {
        SCOPED_TRACE(cases[row].finalUrl);
        EXPECT_EQ(table.finalUrlParts(table[row]), cases[row].parts);
        EXPECT_EQ(table.finalUrl(table[row]),
            std::string(cases[row].parts.first) + std::string(cases[row].parts.second));
        EXPECT_EQ(table.contentType(table[row]), "text/html");
    }
    EXPECT_EQ(table.finalUrl(table[4]), "http://a.example/q");
}

TEST(RunRecordTable, a_million_records_take_48_bytes_each_beside_their_urls_and_new_texts)
{
    EXPECT_LE(sizeof(RunRecord), 48u);
    UrlItemList list;
    list.reserve(1'000'000);
    for (int i = 0; i < 1'000'000; ++i)
        list.append(itemOf("http://h.example/page/" + std::to_string(i)));
    RunRecordTable table(list.snapshot());
    size_t newText = 0;
    for (std::int64_t position = 0; position < 1'000'000; ++position) {
        ItemReport report = reportOf(position, ItemStatus::Failed);
        report.httpStatus = 403;
        report.errorKind = "EIdHTTPProtocolException";
        report.errorMessage = "HTTP/1.1 403 Forbidden";
        report.contentType = "text/html";
        // As requested (the item's URL and "?"), but every hundredth redirected elsewhere.
        report.finalUrl = "http://h.example/page/" + std::to_string(position) + "?";
        if (position % 100 == 0) {
            report.finalUrl = "http://other.example/" + std::to_string(position);
            newText += sizeof("text/html") + 2 + report.finalUrl.size() + 8;
        }
        table.add(report, 0);
    }
    // Each record its 48 bytes; a final URL as requested costs nothing more, one redirected
    // elsewhere its text (with the content type it is kept with) and 8 bytes, a quarter more at
    // most while the pool grows; the lookup of recent texts about a megabyte.
    EXPECT_LE(table.memoryBytes(), 1'000'000 * 48 + newText * 5 / 4 + 1024 * 1024);
    EXPECT_EQ(table.errorKind(table[999'999]), "EIdHTTPProtocolException");
    EXPECT_EQ(table.finalUrl(table[999'999]), "http://h.example/page/999999?");
    EXPECT_EQ(table.finalUrl(table[999'900]), "http://other.example/999900");
}
