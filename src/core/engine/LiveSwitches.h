#pragma once

#include "core/transport/TransportSwitches.h"

#include <atomic>

namespace pollinet {

// Switches of the Settings menu that a run reads at the moment it needs them, so a change made
// during a run applies to what follows. The front end writes them; workers only read.
struct LiveSwitches {
    std::atomic<bool> showErrors { true };
    TransportSwitches transport; // follow redirects, convert results to UTF-8
};

} // namespace pollinet
