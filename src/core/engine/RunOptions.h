#pragma once

#include "core/engine/RetryPolicy.h"
#include "core/response/ResultReducer.h"
#include "core/transport/RequestChoices.h"
#include "core/transport/Transport.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace pollinet {

// The options of one run, fixed when it begins and read by every worker without locking.
struct RunOptions {
    HttpMethod method = HttpMethod::Get;
    RequestOptions request; // what every request applies
    ReductionOptions reduction; // how every result is reduced; the list separator is the locale's
    std::int32_t delayMs = 100;
    bool multiThreaded = false;
    bool classicEngine = false;
    std::int32_t threadCount = 0; // 0: automatic
    ProxyType defaultProxyType = ProxyType::Http; // for proxy lines without a known scheme
    bool proxyListInUse = false;
    std::int32_t proxyLastIndex = -1;

    // Off unless a front end asks: failed requests sent again, requests per second per host,
    // and an ItemReport for every item (with its reduced result when reportResults is set).
    RetryPolicy retry;
    double perHostRate = 0;
    bool reportItems = false;
    bool reportResults = false;
};

// START: the proxy rotation over the proxy editor's lines left after blank-line removal.
inline void setProxyLineCount(RunOptions& options, size_t lines)
{
    options.proxyListInUse = lines > 0;
    options.proxyLastIndex = static_cast<std::int32_t>(lines) - 1;
}

} // namespace pollinet
