#pragma once

#include <optional>
#include <string>

namespace pollinet {

// The proxy bar's Add: "host:port", or "host:port:username:password" when the username (taken as
// typed) is not empty. Nothing when the trimmed host is empty: the caller beeps.
std::optional<std::string> buildProxyLine(
    const std::string& host, int port, const std::string& username, const std::string& password);

// The cookie and header bars' Add: trimmed key, "=", the value as typed. Nothing when the trimmed
// key is empty: the caller beeps.
std::optional<std::string> buildKeyValueLine(const std::string& key, const std::string& value);

} // namespace pollinet
