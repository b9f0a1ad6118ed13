/*
 * Joins key and value with "=" for an editor line; an empty value still gives one, such as
 * "name=".
 */
#include "core/urllist/EditorAddLine.h"

#include "core/common/Text.h"

namespace pollinet {

std::optional<std::string> buildKeyValueLine(const std::string& key, const std::string& value)
{
    std::string_view trimmedKey = trimmed(key);
    if (trimmedKey.empty())
        return std::nullopt;
    return std::string(trimmedKey) + "=" + value;
}

} // namespace pollinet
