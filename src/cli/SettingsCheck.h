#pragma once

#include "core/response/ResultReducer.h"
#include "core/settings/SettingsStore.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace pollinet::cli {

// The checks a run passes before anything is sent.

// The options of the settings file named on the command line, or else of the default one. A
// named file must exist; one that cannot be read (or is not UTF-8) raises pollinet::Error naming
// it. A missing default file gives the defaults.
SettingsStore loadRunSettings(
    const std::optional<std::string>& namedFile, const std::function<std::string()>& defaultFile);

// One warning per stored value the run reads that is none of its key's words (a choice, or ON and
// OFF for a switch): the default applies, as in the window, but the user hears of it.
std::vector<std::string> settingsWarnings(const SettingsStore& settings);

// Raises UsageError when the run's own regular expression does not compile or its XPath cannot be
// read on any page: every item would fail alike, so nothing is sent.
void checkRunExpressions(const ReductionOptions& reduction);

} // namespace pollinet::cli
