#pragma once

#include "core/runreport/RunSummary.h"

#include <string>

namespace pollinet::cli {

// The summary as the short table the runner prints on standard error at the end, each line
// ending with a line break; host names escaped for the terminal.
std::string runSummaryTable(const RunSummary& summary);

} // namespace pollinet::cli
