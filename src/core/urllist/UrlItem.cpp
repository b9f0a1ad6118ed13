/*
 * Translates between an item's members and their outside forms: status words, and field numbers in
 * list order.
 */
#include "core/urllist/UrlItem.h"

namespace pollinet {

std::string_view statusWord(ItemStatus status) noexcept
{
    switch (status) {
    case ItemStatus::Ok:
        return "OK";
    case ItemStatus::Failed:
        return "FAILED";
    case ItemStatus::New:
        break;
    }
    return "NEW";
}

ItemStatus statusFromWord(std::string_view word) noexcept
{
    if (word == "OK")
        return ItemStatus::Ok;
    if (word == "FAILED")
        return ItemStatus::Failed;
    return ItemStatus::New;
}

std::string& UrlItem::field(int i)
{
    if (i == 0)
        return url;
    if (i == ItemFieldCount - 1)
        return regex;
    // Between url and regex, odd numbers are keys and even ones values: 5 gives keys[2], 6 gives
    // values[2].
    const int slot = (i - 1) / 2;
    return (i - 1) % 2 == 0 ? keys[slot] : values[slot];
}

} // namespace pollinet
