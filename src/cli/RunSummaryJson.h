#pragma once

#include "core/runreport/RunSummary.h"

#include <string>

namespace pollinet::cli {

// The summary as one JSON object on one line (--summary FILE), its schema in pollinet-run(1).
std::string runSummaryJson(const RunSummary& summary);

} // namespace pollinet::cli
