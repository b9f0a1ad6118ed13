#pragma once

#include <string>
#include <vector>

namespace pollinet {

// The application/x-www-form-urlencoded body of a POST: each "key=value" line split at its first
// "=", both parts encoded (letters, digits and * - . _ kept, space as "+", every other byte of the
// UTF-8 text as %XX), joined with "&". Stricter than the GET query encoding on purpose.
std::string encodeFormBody(const std::vector<std::string>& fieldLines);

} // namespace pollinet
