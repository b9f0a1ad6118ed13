#pragma once

#include "core/response/ErrorBox.h"

#include <string>

namespace pollinet {

// The renderings of the nodes the expression selects in the parsed text, joined by a single CR.
// mode: 0 tag and value, 1 tag, anything else value. Every error is caught: it is shown through
// showErrorBox when showErrors is set, and the result is what was built so far (empty).
std::string extractXPath(const std::string& text, const std::string& expression, int mode,
                         bool showErrors, const ShowErrorBox& showErrorBox);

} // namespace pollinet
