#pragma once

#include <string>

namespace pollinet {

// The user's configuration folder: $XDG_CONFIG_HOME when it is an absolute path, else ~/.config.
std::string userConfigHome();

// The user's data folder: $XDG_DATA_HOME when it is an absolute path, else ~/.local/share.
std::string userDataHome();

// The user's documents folder as the desktop names it: XDG_DOCUMENTS_DIR in
// $XDG_CONFIG_HOME/user-dirs.dirs ("$HOME/..." or an absolute path), else ~/Documents.
std::string userDocumentsFolder();

// Whether the executable's folder is part of an installation under some prefix: a folder named
// "bin" whose sibling "share/pollinet" exists (/usr/bin, /usr/local/bin, ~/.local/bin).
bool isInstalledProgramFolder(const std::string& executableFolder);

// SettingsFolder, with a trailing '/': the executable's folder when it is a copy in a folder of
// its own and isDirectoryWritable says so; else configHome/company/product, created when missing
// (failures are ignored; the first save then reports them). An installed program never writes
// into its bin folder, even where it may (root, ~/.local).
std::string chooseSettingsFolder(const std::string& executableFolder, const std::string& configHome,
    const std::string& company, const std::string& product);

} // namespace pollinet
