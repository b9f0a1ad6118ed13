#pragma once

#include <functional>
#include <string>

namespace pollinet {

// Shows an error to the user (an "ERROR" box in the window) and returns once it has been seen:
// the calling thread waits, whichever thread shows it.
using ReportError = std::function<void(const std::string& message)>;

// Adds a line about the result at hand to the error log; the caller knows the item and adds it.
using LogError = std::function<void(const std::string& message)>;

} // namespace pollinet
