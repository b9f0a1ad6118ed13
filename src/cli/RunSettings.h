#pragma once

#include "core/engine/RunOptions.h"
#include "core/response/ResultOutput.h"
#include "core/settings/SettingsStore.h"

#include <string>

namespace pollinet::cli {

// The run options the window's controls would hold after start-up with these settings.
RunOptions runOptionsFromSettings(const SettingsStore& settings);

// The "Action:" row the window would show; blank folder and file boxes take the documents folder
// and its output.txt.
OutputChoice outputChoiceFromSettings(
    const SettingsStore& settings, const std::string& documentsFolder);

// $XDG_DOCUMENTS_DIR when it is an absolute path, else ~/Documents.
std::string userDocumentsFolder();

} // namespace pollinet::cli
