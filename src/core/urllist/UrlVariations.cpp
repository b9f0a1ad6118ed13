/*
 * Builds every combination of scheme, host prefix, domain and postfix as a URL item. The count and
 * the append draw on the same two helper lists, so the space reserved matches the number of items
 * built. The items go into a batch first and reach the caller's list in one move.
 */
#include "core/urllist/UrlVariations.h"

#include <string_view>

namespace pollinet {

namespace {

std::vector<std::string_view> schemes(const UrlVariationParts& parts)
{
    std::vector<std::string_view> out;
    if (parts.http)
        out.emplace_back("http://");
    if (parts.https)
        out.emplace_back("https://");
    // One empty scheme, not an empty list, which would bring the count to zero and lose the
    // domains typed with their own scheme.
    if (out.empty())
        out.emplace_back("");
    return out;
}

std::vector<std::string_view> hostPrefixes(const UrlVariationParts& parts)
{
    std::vector<std::string_view> out { "" };
    if (parts.www)
        out.emplace_back("www.");
    return out;
}

} // namespace

size_t urlVariationCount(const UrlVariationParts& parts)
{
    // Both schemes, www, 3 domains and 2 postfixes give 2 * 2 * 3 * 2 = 24.
    return schemes(parts).size() * hostPrefixes(parts).size() * parts.domains.size()
        * parts.postfixes.size();
}

void appendUrlVariations(UrlItemList& list, const UrlVariationParts& parts)
{
    const size_t count = urlVariationCount(parts);
    if (count == 0)
        return;
    // Built in a list of their own, which tells nobody, and moved over in one piece.
    UrlItemList batch;
    batch.reserve(count);
    PackedItemBuilder item;
    std::string url;
    for (std::string_view scheme : schemes(parts))
        for (std::string_view hostPrefix : hostPrefixes(parts))
            for (const std::string& domain : parts.domains)
                for (const std::string& postfix : parts.postfixes) {
                    url.assign(scheme).append(hostPrefix).append(domain).append(postfix);
                    item.clear();
                    item.addField(url);
                    batch.append(item);
                }
    list.append(std::move(batch));
}

} // namespace pollinet
