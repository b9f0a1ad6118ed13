#pragma once

#include <optional>
#include <string_view>

namespace pollinet {

// An option text read as a decimal integer: an optional sign and digits, nothing else, within the
// range of int. Time-outs and proxy ports are given as such texts.
std::optional<int> parseIntegerText(std::string_view text) noexcept;

// The integer the text holds, or fallback when it holds none.
inline int integerOr(std::string_view text, int fallback) noexcept
{
    return parseIntegerText(text).value_or(fallback);
}

} // namespace pollinet
