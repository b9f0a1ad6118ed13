#pragma once

#include <optional>
#include <string>

namespace pollinet {

// The cookie and header bars' Add: trimmed key, "=", the value as typed. Nothing when the trimmed
// key is empty: the caller beeps.
std::optional<std::string> buildKeyValueLine(const std::string& key, const std::string& value);

} // namespace pollinet
