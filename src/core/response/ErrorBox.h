#pragma once

#include <functional>
#include <string>

namespace pollinet {

// Shows an "ERROR" message box with the error icon; returns when the user has closed it. The
// caller's thread waits, whichever thread shows the box.
using ShowErrorBox = std::function<void(const std::string& message)>;

} // namespace pollinet
