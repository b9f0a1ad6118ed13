#pragma once

#include <cstdint>
#include <optional>

namespace pollinet {

// Every connection of a run takes a file descriptor, and the soft limit most sessions start with
// (1024) is far below what the hard one allows: raises this process's soft limit to its hard
// one, or as near as the system lets. Called once at start.
void raiseOpenFileLimit();

// The most files this process may have open at once; nothing when there is no limit.
std::optional<std::uint64_t> openFileLimit();

// How many files this process has open now.
std::uint64_t openFileCount();

} // namespace pollinet
