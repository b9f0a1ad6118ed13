/*
 * Scans a text once from left to right and collects the byte span of each web address it meets.
 */
#include "core/common/TextUrls.h"

#include "core/common/Text.h"

namespace pollinet {

std::vector<TextSpan> findUrls(std::string_view text)
{
    std::vector<TextSpan> urls;
    size_t at = 0;
    while (at < text.size()) {
        const std::string_view rest = text.substr(at);
        if ((rest[0] == 'h' || rest[0] == 'H')
            && (startsWithNoCase(rest, "http://") || startsWithNoCase(rest, "https://"))) {
            size_t end = at;
            while (end < text.size() && !isTrimmable(text[end]))
                ++end;
            urls.push_back({ at, end - at });
            at = end;
            continue;
        }
        ++at;
    }
    return urls;
}

} // namespace pollinet
