#include "EngineFixtures.h"

#include "core/common/ErrorKinds.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace pollinet;
using namespace pollinet::test;

TEST(ItemReports, tell_each_item_once_with_its_run_position_and_only_when_asked)
{
    struct Case {
        bool reportItems;
        bool reportResults;
        bool multiThreaded;
    } cases[] = {
        { false, false, false },
        { true, false, false },
        { true, true, false },
        { true, true, true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.reportItems) + std::to_string(c.reportResults)
            + std::to_string(c.multiThreaded));
        EngineHarness e;
        e.host.items.append(
            { item("http://h.example/ok"), item(" "), item("http://h.example/bad") });
        e.host.proxyEditor = { "socks5://p.example:1080:alice:secret" };
        e.transport.respond = [](const TransportCall& call) -> std::string {
            if (call.url.find("bad") != std::string::npos)
                throw Error(errorkind::HttpProtocol, "HTTP/1.1 404 Not Found");
            return "body of " + call.url;
        };
        RunOptions options;
        options.delayMs = 0;
        options.multiThreaded = c.multiThreaded;
        options.reportItems = c.reportItems;
        options.reportResults = c.reportResults;
        e.host.output.action = OutputAction::None;
        e.run(options);

        if (!c.reportItems) {
            EXPECT_TRUE(e.host.reports.empty());
            continue;
        }
        auto reports = e.host.reports;
        std::sort(reports.begin(), reports.end(),
            [](const ItemReport& a, const ItemReport& b) { return a.position < b.position; });
        ASSERT_EQ(reports.size(), 3u);
        EXPECT_EQ(reports[0].status, ItemStatus::Ok);
        EXPECT_EQ(reports[1].status, ItemStatus::New); // blank URL, passed over
        EXPECT_EQ(reports[2].status, ItemStatus::Failed);
        for (std::int64_t p = 0; p < 3; ++p) {
            EXPECT_EQ(reports[p].position, p);
            EXPECT_EQ(reports[p].id, e.host.items.idAt(static_cast<size_t>(p)));
        }
        EXPECT_EQ(reports[2].errorKind, "EIdHTTPProtocolException");
        EXPECT_EQ(reports[2].errorMessage, "HTTP/1.1 404 Not Found");
        EXPECT_EQ(reports[0].proxy.host, "p.example");
        EXPECT_EQ(reports[0].proxy.user, "alice");
        EXPECT_EQ(reports[0].proxy.password, ""); // a record keeper never sees it
        EXPECT_EQ(reports[1].proxy.host, "");
        if (c.reportResults) {
            EXPECT_EQ(reports[0].result, "body of http://h.example/ok?");
            EXPECT_EQ(reports[2].result, "EIdHTTPProtocolException\rHTTP/1.1 404 Not Found");
        } else {
            EXPECT_FALSE(reports[0].result.has_value());
        }
    }
}
