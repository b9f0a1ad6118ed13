#pragma once

#include <string>

namespace pollinet {

// The user's configuration folder: $XDG_CONFIG_HOME when it is an absolute path, else ~/.config.
std::string userConfigHome();

// The user's data folder: $XDG_DATA_HOME when it is an absolute path, else ~/.local/share.
std::string userDataHome();

// SettingsFolder, with a trailing '/': the executable's folder when isDirectoryWritable says so,
// else configHome/company/product, created when missing (failures are ignored; the first save
// then reports them).
std::string chooseSettingsFolder(const std::string& executableFolder, const std::string& configHome,
    const std::string& company, const std::string& product);

} // namespace pollinet
