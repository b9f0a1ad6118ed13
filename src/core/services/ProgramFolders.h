#pragma once

#include "core/services/VersionInfo.h"

#include <string>

namespace pollinet {

// Where the program with this executable and version block keeps its settings, by the settings
// folder rule (core/settings/SettingsFolder.h), with a trailing '/'.
std::string settingsFolderOf(const std::string& executable, const VersionStrings& version);

} // namespace pollinet
