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
    RequestMethod Method = RequestMethod::Get;
    std::string UserAgent;
    std::string ConnectTimeoutText = "10000";
    std::string ResponseTimeoutText = "10000";
    std::vector<std::string> HeaderLines;
    std::vector<std::string> CookieLines;
    std::int32_t DelayMs = 100;
    bool MultiThreaded = false;
    bool ClassicEngine = false;
    std::int32_t ThreadCount = 0; // 0: automatic
    std::string XPathExpr;
    int XPathMode = 0; // 0 "Tag + Value", 1 "Tag", 2 "Value"
    bool XPathIncludeUrl = false;
    std::string GlobalRegex;
    bool RegexCaseSensitive = false;
    bool RegexIncludeUrl = false;
    std::string DefaultProxyType = "http"; // "http", "socks5", "socks4a" or "socks4"
    int OpenSSLGeneration = 1;
    bool ProxyListInUse = false;
    std::int32_t ProxyLastIndex = -1;
};

// START: the proxy rotation over the proxy editor's lines left after blank-line removal.
inline void setProxyLineCount(RunOptions& options, size_t lines)
{
    options.ProxyListInUse = lines > 0;
    options.ProxyLastIndex = static_cast<std::int32_t>(lines) - 1;
}

// The four counters of a run; every update is one atomic step.
struct RunCounters {
    std::atomic<std::int64_t> RequestingCount { 0 };
    std::atomic<std::int64_t> ErrorCount { 0 };
    std::atomic<std::int64_t> FinishedCount { 0 };
    std::atomic<std::int64_t> TotalCount { 0 };

    void reset(std::int64_t total)
    {
        RequestingCount = 0;
        ErrorCount = 0;
        FinishedCount = 0;
        TotalCount = total;
    }
};

} // namespace pollinet
