#pragma once

#include "core/settings/SettingsStore.h"

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace pollinet::cli {

// Bad usage: the runner prints the message and exits with status 2.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// --shard I/N: the items whose position modulo N is I.
struct Shard {
    long Index = 0;
    long Count = 1;
};

struct CommandLine {
    bool Help = false;
    std::string ListFile;
    std::optional<std::string> SettingsFile;
    // The flags that override a stored option, applied in the order given.
    std::vector<std::function<void(SettingsStore&)>> SettingEdits;
    std::optional<std::string> ProxiesFile;
    std::optional<std::string> CookiesFile;
    std::optional<std::string> HeadersFile;
    std::optional<std::string> ErrorLogFile;
    std::optional<char> Separator;
    std::optional<Shard> Sharding;
};

// Raises UsageError for an unknown flag, a missing or invalid value, or a missing list.
CommandLine parseCommandLine(const std::vector<std::string>& arguments);

std::string usageText();

} // namespace pollinet::cli
