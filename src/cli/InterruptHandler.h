#pragma once

#include <functional>

namespace pollinet::cli {

// Ctrl+C, SIGTERM and SIGHUP as STOP: the first calls onStop (requests in flight finish, the
// statuses are printed), a second one ends the process at once (status 128 + the signal). A
// standard output whose reader has gone makes writes fail rather than end the process, so the run
// completes and reports it. Call before any other thread starts, so that every thread leaves these
// signals to this one.
void handleInterrupts(std::function<void()> onStop);

} // namespace pollinet::cli
