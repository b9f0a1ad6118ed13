#pragma once

#include "cli/CommandLine.h"

#include <cstdio>

namespace pollinet::cli {

// Runs the list of the command line as the window's START would, prints one status line per item
// to `out` and the summary to standard error, and answers the exit status. Files that cannot be
// read raise pollinet::Error; bad usage raises UsageError.
int runHeadless(const CommandLine& line, std::FILE* out);

} // namespace pollinet::cli
