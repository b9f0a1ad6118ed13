#pragma once

#include <optional>
#include <string>

namespace pollinet::test {

// Moves the calling thread, and every thread and process it starts from now on, into a network
// namespace of its own with only loopback, whose kernel keeps the local port of a connection closed
// first by this side for a minute (tcp_tw_reuse=0), as it does on a real network: the loopback a
// test usually runs on reuses such ports at once and hides their running out. Call it first, in a
// test process of its own (each test is one under CTest). Answers why it cannot, when it cannot
// (it needs root).
std::optional<std::string> enterIsolatedNetwork();

} // namespace pollinet::test
