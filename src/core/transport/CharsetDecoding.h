#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace pollinet {

// Bytes in the named character set (matched without regard to case) as UTF-8 text, with every
// ill-formed sequence replaced by U+FFFD. Nothing when the character set is not known.
std::optional<std::string> decodeCharset(std::string bytes, std::string_view charset);

// One character per byte, each byte's value its code point; ASCII comes back as given.
std::string latin1ToUtf8(std::string bytes);

} // namespace pollinet
