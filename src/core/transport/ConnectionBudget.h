#pragma once

namespace pollinet {

// The connections one thread keeps open for its next requests, when reusing them is allowed.
inline constexpr int KeptConnectionsPerThread = 4;

// The most file descriptors one thread's requests hold at once: the wait loop's two wake-up
// sockets, a connection attempt per address family, a name lookup's two, and the connections it
// keeps.
constexpr int descriptorsPerRequestThread(bool reuseConnections)
{
    return 6 + (reuseConnections ? KeptConnectionsPerThread : 0);
}

} // namespace pollinet
