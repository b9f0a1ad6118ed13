#include "core/urllist/EditorAddLine.h"

#include "core/common/Text.h"

namespace pollinet {

std::optional<std::string> buildProxyLine(
    const std::string& host, int port, const std::string& username, const std::string& password)
{
    std::string_view trimmedHost = trimmed(host);
    if (trimmedHost.empty())
        return std::nullopt;
    std::string line = std::string(trimmedHost) + ":" + std::to_string(port);
    if (!username.empty())
        line += ":" + username + ":" + password;
    return line;
}

std::optional<std::string> buildKeyValueLine(const std::string& key, const std::string& value)
{
    std::string_view trimmedKey = trimmed(key);
    if (trimmedKey.empty())
        return std::nullopt;
    return std::string(trimmedKey) + "=" + value;
}

} // namespace pollinet
