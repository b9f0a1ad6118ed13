#pragma once

#include <string>

namespace pollinet {

// The full path of the running executable.
std::string executableFileName();

} // namespace pollinet
