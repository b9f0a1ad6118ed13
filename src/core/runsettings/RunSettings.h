#pragma once

#include "core/engine/LiveSwitches.h"
#include "core/engine/RunOptions.h"
#include "core/response/ResultOutput.h"
#include "core/settings/SettingsStore.h"

#include <string>

namespace pollinet {

// What the stored options make of a run: the one way from settings to a run for every front end.
// The values are those the window's controls hold after start-up with these settings: numbers
// clamped to their ranges (SettingKeys.h), an empty agent as the agent list's default entry.

// Method, agent, time-outs, back end, response limit, delay, threads and engine, the reductions
// and the proxy type of lines without a scheme.
RunOptions runOptionsFrom(const SettingsStore& settings);

// The "Action:" row, its blank folder and file taking their start-up defaults.
OutputChoice outputChoiceFrom(const SettingsStore& settings, const std::string& documentsFolder);

// The Settings menu's switches that a run reads live.
void loadLiveSwitches(const SettingsStore& settings, LiveSwitches& switches);

// The result folder and file boxes at start-up: the stored text, or when that is blank the
// documents folder and its "output.txt".
std::string startupResultDir(const SettingsStore& settings, const std::string& documentsFolder);
std::string startupResultFile(const SettingsStore& settings, const std::string& documentsFolder);

} // namespace pollinet
