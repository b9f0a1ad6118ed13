/*
 * Lays out a run's figures as aligned text: a headline, then indented rows of a caption and its
 * figures. Numbers go through a printf-style helper with a bounded buffer, while texts of open
 * length, the host names and the joined codes, are added as strings. The rows for codes and hosts
 * are left out when there are none.
 */
#include "cli/RunSummaryTable.h"

#include "cli/TerminalEscape.h"

#include <cstdio>

namespace pollinet::cli {

namespace {

// Cuts its result at 255 characters, so only pieces of bounded length belong here.
std::string format(const char* pattern, auto... values)
{
    char text[256];
    std::snprintf(text, sizeof text, pattern, values...);
    return text;
}

std::string row(const char* caption, const std::string& figures)
{
    // Two spaces and a caption padded to 11 make the figures start at column 14, also under a
    // blank caption.
    return format("  %-11s", caption) + figures + "\n";
}

} // namespace

std::string runSummaryTable(const RunSummary& s)
{
    std::string table = format("Summary (%s): %lld items, %lld OK, %lld FAILED, %lld NEW\n",
        s.stopped ? "stopped" : "finished", static_cast<long long>(s.items),
        static_cast<long long>(s.ok), static_cast<long long>(s.failed),
        static_cast<long long>(s.notRequested));
    std::string codes;
    for (const auto& [code, count] : s.byCode)
        codes += (codes.empty() ? "" : "  ") + codeWord(code) + ": " + std::to_string(count);
    if (!codes.empty())
        table += row("Codes", codes);
    table += row(
        "Time (ms)", format("p50 %u  p90 %u  p99 %u  max %u", s.p50Ms, s.p90Ms, s.p99Ms, s.maxMs));
    table += row(
        "Rate", format("%.1f requests/s over %.3f s", s.requestsPerSecond, s.elapsedSeconds));
    table += row("Bytes",
        format("%llu received, %llu on the wire", static_cast<unsigned long long>(s.bytes),
            static_cast<unsigned long long>(s.bytesOnWire)));
    // The first host is told by its address and alone carries the caption.
    for (const HostFigures& host : s.slowestHosts)
        table += row(&host == &s.slowestHosts.front() ? "Slowest" : "",
            escapedForTerminal(host.host)
                + format("  mean %u ms, max %u ms, requests %lld", host.meanMs, host.maxMs,
                    static_cast<long long>(host.requests)));
    for (const HostFigures& host : s.failingHosts)
        table += row(&host == &s.failingHosts.front() ? "Failing" : "",
            escapedForTerminal(host.host)
                + format("  failed %lld of %lld", static_cast<long long>(host.failed),
                    static_cast<long long>(host.requests)));
    return table;
}

} // namespace pollinet::cli
