#pragma once

#include <stdexcept>

namespace pollinet::cli {

// How the runner and its merge end.
inline constexpr int ExitAllOk = 0;
inline constexpr int ExitFailed = 1;
inline constexpr int ExitUsage = 2;

// Bad usage: the runner prints the message and exits with status 2.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace pollinet::cli
