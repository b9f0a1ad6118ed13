#include "core/transport/CustomHeaderLines.h"

#include "core/common/Text.h"

namespace pollinet {

std::optional<CustomHeader> parseCustomHeaderLine(std::string_view line)
{
    size_t equals = line.find('=');
    if (equals == std::string_view::npos)
        return std::nullopt;
    // Only the first "=" separates, so "X-Mode=a=b" gives the name "X-Mode" and the value "a=b".
    // An empty value is accepted, an empty name is not.
    CustomHeader header { std::string(trimmed(line.substr(0, equals))),
        std::string(trimmed(line.substr(equals + 1))) };
    if (header.name.empty())
        return std::nullopt;
    return header;
}

std::optional<std::string> buildKeyValueLine(const std::string& key, const std::string& value)
{
    std::string_view trimmedKey = trimmed(key);
    if (trimmedKey.empty())
        return std::nullopt;
    return std::string(trimmedKey) + "=" + value;
}

std::vector<std::string> cookieHeaderLines(const std::vector<std::string>& cookieLines)
{
    std::vector<std::string> lines;
    for (const auto& line : cookieLines)
        if (!line.empty())
            lines.push_back("Cookie: " + line);
    return lines;
}

} // namespace pollinet
