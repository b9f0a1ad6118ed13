#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pollinet {

// One header of the custom header list, which is written as name "=" value per line.
struct CustomHeader {
    std::string name;
    std::string value;
};

// The header a custom header line stands for: split at the first "=", both parts trimmed. A line
// without "=" (so also the colon form of HTTP) or with an empty name stands for none.
std::optional<CustomHeader> parseCustomHeaderLine(std::string_view line);

// The cookie and header bars' Add: trimmed key, "=", the value as typed. Nothing when the trimmed
// key is empty: the caller beeps.
std::optional<std::string> buildKeyValueLine(const std::string& key, const std::string& value);

// Every line of the cookie list that is not empty, sent as typed: "Cookie: " + line.
std::vector<std::string> cookieHeaderLines(const std::vector<std::string>& cookieLines);

} // namespace pollinet
