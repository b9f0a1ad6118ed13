#pragma once

#include "cli/ExitStatus.h"
#include "core/engine/RetryPolicy.h"
#include "core/settings/SettingsStore.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace pollinet::cli {

// --shard I/N: the items whose position modulo N is I.
struct Shard {
    long index = 0;
    long count = 1;
};

struct CommandLine {
    bool help = false;
    bool version = false;
    std::string listFile;
    std::optional<std::string> settingsFile;
    // The flags that override a stored option, applied in the order given.
    std::vector<std::function<void(SettingsStore&)>> settingEdits;
    std::optional<std::string> proxiesFile;
    std::optional<std::string> cookiesFile;
    std::optional<std::string> headersFile;
    std::optional<std::string> errorLogFile;
    std::optional<char> separator;
    std::optional<Shard> sharding;
    // The User-Agent of this run, none at all when empty; the settings file's when not given.
    std::optional<std::string> agent;

    std::optional<std::string> jsonlFile; // "-": standard output, instead of the status lines
    bool jsonlResults = false;
    std::optional<std::string> stateFile;
    std::optional<bool> retryFailed; // requests FAILED items of the state file again; on when unset
    RetryPolicy retry;
    double perHostRate = 0; // 0: no limit
    std::optional<long> maxTimeMs; // --max-time: the longest one request may take
    std::optional<std::string> summaryFile; // the run's summary as one JSON object
    bool quiet = false; // no summary table on standard error
};

// Raises UsageError for an unknown flag, a missing or invalid value, or a missing list (none is
// needed with --help or --version).
CommandLine parseCommandLine(const std::vector<std::string>& arguments);

std::string usageText();

} // namespace pollinet::cli
