#pragma once

#include <atomic>

namespace pollinet {

// Switches of the Settings menu that the transport reads at the moment of each call, so a change
// made during a run applies to the calls after it. The front end writes them; workers only read.
struct TransportSwitches {
    std::atomic<bool> followRedirects { true };
    std::atomic<bool> convertToUtf8 { false };
    // Each thread keeps its connections for its next requests, and lets servers keep them too;
    // off, every request has a connection of its own and asks the server to close it.
    std::atomic<bool> reuseConnections { false };
};

} // namespace pollinet
