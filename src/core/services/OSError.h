#pragma once

namespace pollinet {

// Raises Error(errorkind::OperatingSystem, "System Error.  Code: <code>.\n<the system's text for
// it>").
[[noreturn]] void raiseOsError(int code);

} // namespace pollinet
