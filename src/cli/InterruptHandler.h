#pragma once

#include <functional>

namespace pollinet::cli {

// Ctrl+C as STOP: the first SIGINT calls onStop, a second one ends the process at once (status
// 130). Call before any other thread starts, so that every thread leaves SIGINT to this one.
void handleInterrupts(std::function<void()> onStop);

} // namespace pollinet::cli
