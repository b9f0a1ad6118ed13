#pragma once

#include <atomic>

namespace pollinet {

// Switches of the Settings menu that a run reads at the moment it needs them, so a change made
// during a run applies to what follows. The front end writes them; workers only read.
struct LiveSwitches {
    std::atomic<bool> showErrors { true };
    std::atomic<bool> followRedirects { true };
    std::atomic<bool> convertToUtf8 { false };
};

} // namespace pollinet
