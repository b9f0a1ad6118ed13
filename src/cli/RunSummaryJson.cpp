/*
 * Turns a run's figures into one line of JSON text, its keys in the order they are assigned here;
 * both host lists are built by one helper and so share one shape.
 */
#include "cli/RunSummaryJson.h"

#include <nlohmann/json.hpp>

namespace pollinet::cli {

namespace {

using Json = nlohmann::ordered_json;

Json hostList(const std::vector<HostFigures>& hosts)
{
    // Made an array up front, since a Json left unset would print an empty host list as null, not
    // [].
    Json list = Json::array();
    for (const HostFigures& host : hosts)
        list.push_back({ { "host", host.host }, { "requests", host.requests },
            { "failed", host.failed }, { "mean_ms", host.meanMs }, { "max_ms", host.maxMs } });
    return list;
}

} // namespace

std::string runSummaryJson(const RunSummary& summary)
{
    Json object;
    object["items"] = summary.items;
    object["ok"] = summary.ok;
    object["failed"] = summary.failed;
    object["not_requested"] = summary.notRequested;
    object["stopped"] = summary.stopped;
    // Likewise {} and not null when there are no codes.
    Json byCode = Json::object();
    for (const auto& [code, count] : summary.byCode)
        byCode[codeWord(code)] = count;
    object["by_code"] = std::move(byCode);
    object["time_ms"] = { { "p50", summary.p50Ms }, { "p90", summary.p90Ms },
        { "p99", summary.p99Ms }, { "max", summary.maxMs } };
    object["elapsed_seconds"] = summary.elapsedSeconds;
    object["requests_per_second"] = summary.requestsPerSecond;
    object["bytes"] = summary.bytes;
    object["bytes_on_wire"] = summary.bytesOnWire;
    object["slowest_hosts"] = hostList(summary.slowestHosts);
    object["failing_hosts"] = hostList(summary.failingHosts);
    // The indent of -1 keeps the text on one line; the replace handler writes U+FFFD for bytes
    // that are not UTF-8, where the default one would throw.
    return object.dump(-1, ' ', false, Json::error_handler_t::replace);
}

} // namespace pollinet::cli
