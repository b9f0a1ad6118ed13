#pragma once

#include <atomic>

namespace pollinet {

// Switches of the Settings menu that a run reads at the moment it needs them, so a change made
// during a run applies to what follows. The front end writes them; workers only read.
struct LiveSwitches {
    std::atomic<bool> ShowErrors { true };
    std::atomic<bool> FollowRedirects { true }; // FollowRedirectsFlag
    std::atomic<bool> ConvertToUtf8 { false }; // ConvertToUtf8Flag
};

} // namespace pollinet
