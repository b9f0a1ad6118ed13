#include "core/runreport/RunSummary.h"
#include "core/runreport/UrlHost.h"

#include <gtest/gtest.h>

using namespace pollinet;

namespace {

struct Ended {
    std::string url;
    ItemStatus status;
    long code;
    std::int64_t elapsedMs;
    std::uint32_t endedMs;
};

// A run over these items, each ended as told; the items without an entry stay NEW.
struct RunOf {
    explicit RunOf(const std::vector<Ended>& ended, size_t moreItems = 0)
    {
        for (const auto& e : ended) {
            UrlItem item;
            item.url = e.url;
            list.append(item);
        }
        UrlItem later;
        later.url = "http://later.example/";
        for (size_t i = 0; i < moreItems; ++i)
            list.append(later);
        table = RunRecordTable(list.snapshot());
        for (size_t i = 0; i < ended.size(); ++i) {
            ItemReport report;
            report.position = static_cast<std::int64_t>(i);
            report.status = ended[i].status;
            report.httpStatus = ended[i].code;
            report.elapsedMs = ended[i].elapsedMs;
            report.bytesReceived = 100;
            report.bytesOnWire = 150;
            table.add(report, ended[i].endedMs);
        }
    }
    UrlItemList list;
    RunRecordTable table;
};

} // namespace

TEST(RunSummary, counts_by_status_word_and_code_with_percentiles_rate_and_bytes)
{
    const auto ok = ItemStatus::Ok;
    const auto failed = ItemStatus::Failed;
    std::vector<Ended> ended;
    for (int i = 1; i <= 96; ++i) // 1 to 96 ms
        ended.push_back({ "http://a.example/" + std::to_string(i), ok, 200, i, 100 });
    ended.push_back({ "http://b.example/404", failed, 404, 200, 1100 });
    ended.push_back({ "http://b.example/500", failed, 500, 300, 1200 });
    ended.push_back({ "http://127.0.0.1:1/", failed, 0, 400, 2100 });
    ended.push_back({ "http://c.example/", ok, 200, 1000, 2500 });
    ended.push_back({ " ", ItemStatus::New, 0, 0, 2600 }); // a blank URL: reported, not requested
    RunOf run(ended, 4);
    RunSummary summary = summarizeRun(run.table, 4000, true);

    EXPECT_TRUE(summary.stopped);
    EXPECT_EQ(summary.items, 105);
    EXPECT_EQ(summary.ok, 97);
    EXPECT_EQ(summary.failed, 3);
    EXPECT_EQ(summary.notRequested, 5);
    EXPECT_EQ(summary.byCode,
        (std::map<long, std::int64_t> { { 0, 1 }, { 200, 97 }, { 404, 1 }, { 500, 1 } }));
    // 100 times: 1..96, 200, 300, 400, 1000.
    EXPECT_EQ(summary.p50Ms, 50u);
    EXPECT_EQ(summary.p90Ms, 90u);
    EXPECT_EQ(summary.p99Ms, 400u);
    EXPECT_EQ(summary.maxMs, 1000u);
    EXPECT_DOUBLE_EQ(summary.requestsPerSecond, 25.0);
    EXPECT_EQ(summary.bytes, 100u * 100);
    EXPECT_EQ(summary.bytesOnWire, 150u * 100);
    EXPECT_EQ(summary.requestsEachSecond, (std::vector<std::int64_t> { 96, 2, 2 }));
    ASSERT_EQ(summary.timeHistogram.size(), RunSummary::HistogramBuckets);
    EXPECT_EQ(summary.bucketMs, 51u);
    EXPECT_EQ(summary.timeHistogram[0], 50); // 1 to 50 ms
    EXPECT_EQ(summary.timeHistogram[19], 1); // the 1000 ms
    std::int64_t histogramTotal = 0;
    for (std::int64_t count : summary.timeHistogram)
        histogramTotal += count;
    EXPECT_EQ(histogramTotal, 100);
}

TEST(RunSummary, names_the_slowest_hosts_and_those_failing_most)
{
    const auto ok = ItemStatus::Ok;
    const auto failed = ItemStatus::Failed;
    RunOf run({
        { "http://fast.example/1", ok, 200, 5, 0 },
        { "http://Fast.example/2", ok, 200, 7, 0 },
        { "https://slow.example:8443/a", ok, 200, 900, 0 },
        { "https://user:pw@slow.example:8443/b?q", failed, 500, 1100, 0 },
        { "http://down.example/", failed, 0, 10, 0 },
        { "http://down.example/x", failed, 0, 20, 0 },
        { "http://b1.example/", ok, 200, 50, 0 },
        { "http://b2.example/", ok, 200, 50, 0 },
        { "http://b3.example/", ok, 200, 50, 0 },
    });
    RunSummary summary = summarizeRun(run.table, 1000, false);
    std::vector<std::string> slowest;
    for (const auto& host : summary.slowestHosts)
        slowest.push_back(host.host + " " + std::to_string(host.meanMs) + " "
            + std::to_string(host.maxMs) + " " + std::to_string(host.requests));
    EXPECT_EQ(slowest,
        (std::vector<std::string> { "slow.example:8443 1000 1100 2", "b1.example 50 50 1",
            "b2.example 50 50 1", "b3.example 50 50 1", "down.example 15 20 2" }));
    std::vector<std::string> failing;
    for (const auto& host : summary.failingHosts)
        failing.push_back(
            host.host + " " + std::to_string(host.failed) + "/" + std::to_string(host.requests));
    EXPECT_EQ(failing, (std::vector<std::string> { "down.example 2/2", "slow.example:8443 1/2" }));
}

TEST(RunSummary, of_a_run_that_requested_nothing_is_all_zero)
{
    RunOf run({}, 3);
    RunSummary summary = summarizeRun(run.table, 0, false);
    EXPECT_EQ(summary.items, 3);
    EXPECT_EQ(summary.notRequested, 3);
    EXPECT_TRUE(summary.byCode.empty());
    EXPECT_EQ(summary.maxMs, 0u);
    EXPECT_EQ(summary.requestsPerSecond, 0);
    EXPECT_TRUE(summary.slowestHosts.empty());
    EXPECT_TRUE(summary.requestsEachSecond.empty());
}

TEST(UrlHost, is_the_host_and_port_in_lower_case_without_user_or_path)
{
    const std::pair<const char*, const char*> cases[] = {
        { "http://A.Example/x", "a.example" },
        { "https://u:p@h.example:8443/p?q#f", "h.example:8443" },
        { "h.example/path", "h.example" },
        { "http://[::1]:8080/", "[::1]:8080" },
        { "  http://h.example?x=1", "h.example" },
        { "", "" },
    };
    for (const auto& [url, host] : cases)
        EXPECT_EQ(urlHost(url), host) << url;
}

TEST(CodeWord, is_the_number_or_none)
{
    EXPECT_EQ(codeWord(404), "404");
    EXPECT_EQ(codeWord(0), "none");
}
