#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace pollinet {

enum class RequestMethod { Get, Post, Head };

// The options of one run, fixed when it begins and read by every worker without locking.
struct RunOptions {
    RequestMethod method = RequestMethod::Get;
    std::string userAgent;
    std::string connectTimeoutText = "10000";
    std::string responseTimeoutText = "10000";
    std::vector<std::string> headerLines;
    std::vector<std::string> cookieLines;
    std::int32_t delayMs = 100;
    bool multiThreaded = false;
    bool classicEngine = false;
    std::int32_t threadCount = 0; // 0: automatic
    std::string xpathExpression;
    int xpathMode = 0; // 0 "Tag + Value", 1 "Tag", 2 "Value"
    bool xpathIncludeUrl = false;
    std::string globalRegex;
    bool regexCaseSensitive = false;
    bool regexIncludeUrl = false;
    std::string defaultProxyType = "http"; // "http", "socks5", "socks4a" or "socks4"
    int openSslGeneration = 1;
    bool proxyListInUse = false;
    std::int32_t proxyLastIndex = -1;
};

// START: the proxy rotation over the proxy editor's lines left after blank-line removal.
inline void setProxyLineCount(RunOptions& options, size_t lines)
{
    options.proxyListInUse = lines > 0;
    options.proxyLastIndex = static_cast<std::int32_t>(lines) - 1;
}

// The four counters of a run; every update is one atomic step.
struct RunCounters {
    std::atomic<std::int64_t> requestingCount { 0 };
    std::atomic<std::int64_t> errorCount { 0 };
    std::atomic<std::int64_t> finishedCount { 0 };
    std::atomic<std::int64_t> totalCount { 0 };

    void reset(std::int64_t total)
    {
        requestingCount = 0;
        errorCount = 0;
        finishedCount = 0;
        totalCount = total;
    }
};

} // namespace pollinet
