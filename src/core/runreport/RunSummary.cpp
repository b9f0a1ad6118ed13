#include "core/runreport/RunSummary.h"

#include "core/runreport/UrlHost.h"

#include <algorithm>
#include <unordered_map>

namespace pollinet {

namespace {

// The nearest-rank percentile of sorted times.
std::uint32_t percentile(const std::vector<std::uint32_t>& sorted, int percent)
{
    if (sorted.empty())
        return 0;
    size_t rank = (sorted.size() * static_cast<size_t>(percent) + 99) / 100;
    return sorted[std::max<size_t>(rank, 1) - 1];
}

std::vector<HostFigures> hostFigures(const RunRecordTable& records)
{
    struct Totals {
        std::int64_t requests = 0;
        std::int64_t failed = 0;
        std::uint64_t totalMs = 0;
        std::uint32_t maxMs = 0;
    };
    std::unordered_map<std::string, Totals> hosts;
    for (size_t row = 0; row < records.size(); ++row) {
        const RunRecord& record = records[row];
        if (record.status == ItemStatus::New)
            continue;
        Totals& totals = hosts[urlHost(records.url(record))];
        ++totals.requests;
        totals.failed += record.status == ItemStatus::Failed ? 1 : 0;
        totals.totalMs += record.elapsedMs;
        totals.maxMs = std::max(totals.maxMs, record.elapsedMs);
    }
    std::vector<HostFigures> figures;
    figures.reserve(hosts.size());
    for (auto& [host, totals] : hosts)
        figures.push_back({ host, totals.requests, totals.failed,
            static_cast<std::uint32_t>(
                totals.totalMs / static_cast<std::uint64_t>(totals.requests)),
            totals.maxMs });
    return figures;
}

// The first `count` hosts in the order given, ties by name.
template <class Before>
std::vector<HostFigures> topHosts(std::vector<HostFigures> hosts, Before before)
{
    auto order = [&](const HostFigures& a, const HostFigures& b) {
        if (before(a, b) != before(b, a))
            return before(a, b);
        return a.host < b.host;
    };
    const size_t shown = std::min(hosts.size(), RunSummary::HostsShown);
    std::partial_sort(
        hosts.begin(), hosts.begin() + static_cast<std::ptrdiff_t>(shown), hosts.end(), order);
    hosts.resize(shown);
    return hosts;
}

} // namespace

RunSummary summarizeRun(const RunRecordTable& records, std::uint32_t elapsedMs, bool stopped)
{
    RunSummary summary;
    summary.stopped = stopped;
    summary.items = static_cast<std::int64_t>(records.itemCount());
    summary.elapsedSeconds = elapsedMs / 1000.0;
    std::vector<std::uint32_t> times;
    times.reserve(records.size());
    for (size_t row = 0; row < records.size(); ++row) {
        const RunRecord& record = records[row];
        if (record.status == ItemStatus::New)
            continue;
        (record.status == ItemStatus::Ok ? summary.ok : summary.failed)++;
        summary.byCode[record.httpStatus]++;
        summary.bytes += record.bytesDecoded;
        summary.bytesOnWire += record.bytesOnWire;
        times.push_back(record.elapsedMs);
        const size_t second = record.endedMs / 1000;
        if (summary.requestsEachSecond.size() <= second)
            summary.requestsEachSecond.resize(second + 1, 0);
        summary.requestsEachSecond[second]++;
    }
    summary.notRequested = summary.items - summary.requested();
    std::sort(times.begin(), times.end());
    summary.p50Ms = percentile(times, 50);
    summary.p90Ms = percentile(times, 90);
    summary.p99Ms = percentile(times, 99);
    summary.maxMs = times.empty() ? 0 : times.back();
    summary.requestsPerSecond
        = elapsedMs > 0 ? static_cast<double>(summary.requested()) * 1000.0 / elapsedMs : 0;

    summary.bucketMs = std::max<std::uint32_t>(
        1, (summary.maxMs + RunSummary::HistogramBuckets) / RunSummary::HistogramBuckets);
    summary.timeHistogram.assign(RunSummary::HistogramBuckets, 0);
    for (std::uint32_t time : times)
        summary.timeHistogram[std::min<size_t>(
            time / summary.bucketMs, RunSummary::HistogramBuckets - 1)]++;

    std::vector<HostFigures> hosts = hostFigures(records);
    summary.slowestHosts = topHosts(
        hosts, [](const HostFigures& a, const HostFigures& b) { return a.meanMs > b.meanMs; });
    std::erase_if(hosts, [](const HostFigures& host) { return host.failed == 0; });
    summary.failingHosts = topHosts(std::move(hosts),
        [](const HostFigures& a, const HostFigures& b) { return a.failed > b.failed; });
    return summary;
}

std::string codeWord(long code)
{
    return code == 0 ? "none" : std::to_string(code);
}

} // namespace pollinet
