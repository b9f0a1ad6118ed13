#pragma once

#include "core/common/LiveSwitches.h"
#include "core/common/LocaleInfo.h"
#include "core/engine/ProxySelection.h"
#include "core/engine/RunHost.h"
#include "core/engine/RunOptions.h"
#include "core/engine/UiDispatcher.h"
#include "core/response/ResultReducer.h"
#include "core/transport/Transport.h"
#include "core/urllist/UrlItemList.h"

#include <atomic>
#include <vector>

namespace pollinet {

// What every worker of one run shares. Built at START, read-only afterwards except the atomics;
// the host and the proxy rotation are only ever reached through Ui.
struct RunContext {
    UiDispatcher& Ui;
    RunHost& Host;
    Transport& Http;
    const LiveSwitches& Switches;
    const LocaleInfo& Locale;
    ProxyRotation& Proxies;
    RunCounters& Counters;
    const std::atomic<bool>& StopRequested;

    const RunOptions Options;
    const RequestOptions Request;
    const std::vector<RunItem> Items; // the run's own copy, indexed by positions
    const ResultReducer Reducer;
};

} // namespace pollinet
