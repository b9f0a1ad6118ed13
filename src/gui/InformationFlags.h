#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace pollinet::gui {

// --help and --version, answered on out before any window or display is needed: the exit status
// when one of them was given, nothing when the program should open its window (every other
// argument is left to Qt, as before). The version comes from the executable's version block; a
// block that cannot be read is reported on standard error, with status 1.
std::optional<int> answerInformationFlags(
    const std::vector<std::string>& arguments, std::FILE* out);

} // namespace pollinet::gui
