#pragma once

#include "core/common/LocaleInfo.h"
#include "core/engine/HostRateLimiter.h"
#include "core/engine/LiveSwitches.h"
#include "core/engine/ProxySelection.h"
#include "core/engine/RunCounters.h"
#include "core/engine/RunEvents.h"
#include "core/engine/RunGate.h"
#include "core/engine/RunOptions.h"
#include "core/response/ResultReducer.h"
#include "core/transport/Transport.h"
#include "core/urllist/UrlItemList.h"

#include <atomic>
#include <vector>

namespace pollinet {

// What every worker of one run shares. Built at START, read-only afterwards except the atomics and
// the rate limiter, which locks itself; the events and the proxy rotation are only ever reached
// through ui.
struct RunContext {
    RunContext(RunGate& ui, RunEvents& events, Transport& http, const LiveSwitches& switches,
        const LocaleInfo& locale, ProxyRotation& proxies, RunCounters& counters,
        const std::atomic<bool>& stopRequested, RunOptions runOptions, UrlItemSnapshot runItems)
        : ui(ui)
        , events(events)
        , http(http)
        , switches(switches)
        , locale(locale)
        , proxies(proxies)
        , counters(counters)
        , stopRequested(stopRequested)
        , options(std::move(runOptions))
        , items(std::move(runItems))
        , reducer(options.reduction)
        , hostRate(options.perHostRate)
    {
    }

    RunGate& ui; // every step of the run goes through it
    RunEvents& events;
    Transport& http;
    const LiveSwitches& switches;
    const LocaleInfo& locale;
    ProxyRotation& proxies;
    RunCounters& counters;
    const std::atomic<bool>& stopRequested;

    const RunOptions options;
    const UrlItemSnapshot items; // the run's own items, in list order
    const ResultReducer reducer;
    HostRateLimiter hostRate;
};

} // namespace pollinet
