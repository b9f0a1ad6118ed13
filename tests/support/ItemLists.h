#pragma once

#include "core/urllist/UrlItemList.h"

#include <vector>

namespace pollinet::test {

// A list holding these items, in order.
inline UrlItemList listOf(const std::vector<UrlItem>& items)
{
    UrlItemList list;
    list.append(items);
    return list;
}

// Every item of the list as a plain value, status included.
inline std::vector<UrlItem> itemsOf(const UrlItemList& list)
{
    std::vector<UrlItem> items;
    for (size_t row = 0; row < list.size(); ++row)
        items.push_back(list.copyItem(row));
    return items;
}

} // namespace pollinet::test
