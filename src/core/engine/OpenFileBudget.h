#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace pollinet {

// Why a run on this many request threads would run out of file descriptors before its end, as a
// message that says what to do; nothing when the process may open enough.
std::optional<std::string> openFileShortage(int requestThreads, bool reuseConnections);

} // namespace pollinet
